#pragma once
// A game controller as the keys the game knows. A held control sends its key again by the
// game's repeat rule (held_repeat.hpp); Start and Back never repeat, so that a held Start does
// not run through the screens. The left stick counts as the D-pad once it is pushed past
// StickPressLevel, and lets go below StickReleaseLevel, so that a stick resting near the edge
// of the dead zone does not chatter. Plain code over times in seconds, so that it can be
// tested without a controller.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/backend/awaiting.hpp"
#include "platform/backend/backend.hpp"
#include "platform/keys/held_repeat.hpp"

namespace hk {

// Stick positions run from -32768 to 32767 on each axis, negative to the left and up.
constexpr int StickPressLevel = 16000;
constexpr int StickReleaseLevel = 12000;

enum class PadControl : std::uint8_t { Up, Down, Left, Right, South, Start, Back };
constexpr int PadControlCount = 7;

// The key a control stands for while the game awaits `what`: the arrows, Space for the south
// button and "q" for Back. Start is the key that goes on: Space where the game waits for a
// choice or to go on, Enter while a line is typed; in flight it is no key (the front end
// pauses), and nothing while the game is busy or a replay plays.
std::optional<InputItem> PadKeyItem(PadControl control, Awaiting what);

class PadKeys {
 public:
  // A button or a D-pad direction went down or up at `now`; the control of a press.
  std::optional<PadControl> Button(PadControl control, bool down, double now);
  // The left stick moved on one axis; the direction it now pushes, if it was not before.
  std::optional<PadControl> StickX(int position, double now);
  std::optional<PadControl> StickY(int position, double now);
  // The controller is gone: everything is let go, nothing repeats.
  void ReleaseAll();

  // The held control whose repeat is due at `now` (at most one a call).
  std::optional<PadControl> Repeat(double now);
  // When the next repeat is due, if a control is held.
  std::optional<double> NextRepeat() const { return repeat_.NextRepeat(); }

 private:
  struct Held {
    bool button = false;  // the D-pad or the button
    bool stick = false;   // the left stick (directions only)
  };
  std::optional<PadControl> change(PadControl control, const Held& now, double at);
  std::optional<PadControl> stick(PadControl negative, PadControl positive, int position,
                                  double at);

  std::array<Held, PadControlCount> held_{};
  HeldRepeat repeat_;
};

}  // namespace hk
