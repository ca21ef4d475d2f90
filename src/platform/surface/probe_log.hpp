#pragma once
// The probe log: every pixel the rules read back from the surface, in the order read, with the
// rule that read it. A frame viewer or a test hands the screen a log for as long as it wants to
// watch; without one the screen records nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hk {

// The rule behind a pixel read. The names are those of the dumps (ProbeRuleName).
enum class ProbeRule : std::uint8_t {
  Unnamed,         // a read that names no rule
  RedLeft,         // red beside the taxi's left edge
  RedRight,        // red beside its right edge
  RedBelow,        // red under its body
  RedAbove,        // red over its roof
  RedUnderGear,    // red under its feet, gear down
  PadLeftFoot,     // green under the left foot: landing
  PadRightFoot,    // green under the right foot: landing
  PadTooFast,      // the pad over the body's corner, sinking too fast
  PadGearUp,       // the pad over the body's corner, gear up
  PadCornerLeft,   // the taxi's yellow inside the pad's left top corner
  PadCornerRight,  // the taxi's yellow inside the pad's right top corner
  TakeOff,         // green under the foot when lifting off
  BrownFloor,      // brown under the body: bounce up
  BrownRoof,       // brown over the roof: bounce down
  CyanUpper,       // cyan on the top edge, upper half: move down
  CyanLower,       // cyan on the top edge, lower half: move up
  WallTip,         // the taxi's yellow at a wall's tip (level lists)
  BallA,           // the taxi's yellow under ball A's centre
  BallB,           // the taxi's yellow under ball B's centre
  PassengerHead,   // the taxi's yellow on the waiting passenger's head
};
inline constexpr int ProbeRuleCount = static_cast<int>(ProbeRule::PassengerHead) + 1;

// "red-left", "pad-left-foot", ...; "unnamed" for a value outside the list.
const char* ProbeRuleName(ProbeRule rule);

struct Probe {
  std::int32_t x, y;   // the pixel read, after rounding
  std::int8_t colour;  // 0..15, or -1 off the screen
  ProbeRule rule;
};

// A fixed number of probes; past that the log only counts what it could not keep.
class ProbeLog {
 public:
  static constexpr std::size_t Capacity = 1024;

  void record(int x, int y, int colour, ProbeRule rule) {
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
