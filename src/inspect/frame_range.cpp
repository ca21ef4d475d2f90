/*
 * Turns the text of a frame range into two checked numbers, or into nothing.
 */
#include "inspect/frame_range.hpp"

#include <charconv>

namespace hk {

namespace {

// A whole number of digits only, in 1..MaxFrameNumber.
bool ParseFrameNumber(std::string_view text, int& frame) {
  // Six digits at most keep the value within 999999, so from_chars cannot overflow and its result
  // needs no check.
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), frame);
  return frame >= 1;
}

}  // namespace

std::optional<FrameRange> ParseFrameRange(std::string_view text) {
  const auto dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  FrameRange range;
  // "5..3" fails on order, "1...5" because ".5" is left after the first two dots.
  if (!ParseFrameNumber(text.substr(0, dots), range.first) ||
      !ParseFrameNumber(text.substr(dots + 2), range.last) || range.last < range.first) {
    return std::nullopt;
  }
  return range;
}

}  // namespace hk
