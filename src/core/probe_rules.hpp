#pragma once
// The rules that read pixels back, each with the name the probe dumps give it. A rule's read
// goes through ProbeColour, which logs it under the rule's number while a probe log listens.
#include "platform/surface/probe_log.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

enum class ProbeRule : ProbeTag {
  Unnamed = UntaggedRead,  // a read that names no rule
  RedLeft,                 // red beside the taxi's left edge
  RedRight,                // red beside its right edge
  RedBelow,                // red under its body
  RedAbove,                // red over its roof
  RedUnderGear,            // red under its feet, gear down
  PadLeftFoot,             // green under the left foot: landing
  PadRightFoot,            // green under the right foot: landing
  PadTooFast,              // the pad over the body's corner, sinking too fast
  PadGearUp,               // the pad over the body's corner, gear up
  PadCornerLeft,           // the taxi's yellow inside the pad's left top corner
  PadCornerRight,          // the taxi's yellow inside the pad's right top corner
  TakeOff,                 // green under the foot when lifting off
  BrownFloor,              // brown under the body: bounce up
  BrownRoof,               // brown over the roof: bounce down
  CyanUpper,               // cyan on the top edge, upper half: move down
  CyanLower,               // cyan on the top edge, lower half: move up
  WallTip,                 // the taxi's yellow at a wall's tip (level lists)
  BallA,                   // the taxi's yellow under ball A's centre
  BallB,                   // the taxi's yellow under ball B's centre
  PassengerHead,           // the taxi's yellow on the waiting passenger's head
};
inline constexpr int ProbeRuleCount = static_cast<int>(ProbeRule::PassengerHead) + 1;

// "red-left", "pad-left-foot", ...; "unnamed" for a number that names no rule.
const char* ProbeRuleName(ProbeTag rule);

// The colour of the pixel at (x, y) as the rule reads it: 0..15, or -1 off the screen.
inline int ProbeColour(const Screen& screen, float x, float y, ProbeRule rule) {
  return screen.PixelColour(x, y, static_cast<ProbeTag>(rule));
}

}  // namespace hk
