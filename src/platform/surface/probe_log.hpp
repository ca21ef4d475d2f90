#pragma once
// The probe log: every pixel read back from the surface, in the order read, with the number of
// the rule that read it. A frame viewer or a test hands the screen a log for as long as it wants to
// watch; without one the screen records nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hk {

// The number of the rule behind a pixel read, which the game gives each of its rules
// with its name; 0 is a read that names no rule.
using ProbeTag = std::uint8_t;
inline constexpr ProbeTag UntaggedRead = 0;

struct Probe {
  std::int32_t x, y;   // the pixel read, after rounding
  std::int8_t colour;  // 0..15, or -1 off the screen
  ProbeTag rule;
};

// A fixed number of probes; past that the log only counts what it could not keep.
class ProbeLog {
 public:
  static constexpr std::size_t Capacity = 1024;

  void record(int x, int y, int colour, ProbeTag rule) {
    if (count_ == Capacity) {
      ++dropped_;
      return;
    }
    probes_[count_++] = {x, y, static_cast<std::int8_t>(colour), rule};
  }
  void clear() {
    count_ = 0;
    dropped_ = 0;
  }
  std::span<const Probe> probes() const { return {probes_.data(), count_}; }
  std::size_t dropped() const { return dropped_; }

 private:
  std::array<Probe, Capacity> probes_{};
  std::size_t count_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace hk
