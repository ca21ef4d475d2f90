#pragma once
// The range of frames that --dump-frames writes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace hk {

// A range of frames, FIRST..LAST, both counted in polls from the script's start (the first is
// 1). Empty (first 0) when not asked for.
struct FrameRange {
  int first = 0;
  int last = 0;
  bool empty() const { return first == 0; }
  bool contains(std::uint64_t frame) const {
    return frame >= static_cast<std::uint64_t>(first) && frame <= static_cast<std::uint64_t>(last);
  }
};
// The largest frame number: the dump files are named with six digits.
constexpr int MaxFrameNumber = 999999;

// "FIRST..LAST" with 1 <= FIRST <= LAST <= MaxFrameNumber; nothing for anything else.
std::optional<FrameRange> ParseFrameRange(std::string_view text);

}  // namespace hk
