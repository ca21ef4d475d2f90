#pragma once
// A game controller as the keys the game knows. The game takes one key event per frame and
// relies on the keyboard's auto-repeat for a held key, so a held control sends its key again
// at a keyboard's rhythm: once when pressed, again after PadFirstRepeatSeconds, then every
// PadRepeatSeconds, as long as it is the control pressed last (as on a keyboard, where only
// the last key pressed repeats). The left stick counts as the D-pad once it is pushed past
// StickPressLevel, and lets go below StickReleaseLevel, so that a stick resting near the edge
// of the dead zone does not chatter. Plain code over times in seconds, so that it can be
// tested without a controller.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/backend/backend.hpp"

namespace hk {

constexpr double PadFirstRepeatSeconds = 0.5;
constexpr double PadRepeatSeconds = 1.0 / 30.0;
// Stick positions run from -32768 to 32767 on each axis, negative to the left and up.
constexpr int StickPressLevel = 16000;
constexpr int StickReleaseLevel = 12000;

// LeftShoulder is Backspace: a practice run's rewind outside line input.
enum class PadControl : std::uint8_t { Up, Down, Left, Right, South, Start, Back, LeftShoulder };
constexpr int PadControlCount = 8;

// The key a control stands for: the arrows, space, Enter, "q" and Backspace.
InputItem PadKeyItem(PadControl control);

class PadKeys {
 public:
  // A button or a D-pad direction went down or up at `now`; the key event of a press.
  std::optional<InputItem> Button(PadControl control, bool down, double now);
  // The left stick moved on one axis; the key event of a direction it now pushes.
  std::optional<InputItem> StickX(int position, double now);
  std::optional<InputItem> StickY(int position, double now);
  // The controller is gone: everything is let go, nothing repeats.
  void ReleaseAll();

  // The repeat of the held control when it is due at `now` (at most one a call: a late call
  // does not bring a burst of them).
  std::optional<InputItem> Repeat(double now);
  // When the next repeat is due, if a control is held.
  std::optional<double> NextRepeat() const;

 private:
  struct Held {
    bool button = false;  // the D-pad or the button
    bool stick = false;   // the left stick (directions only)
  };
  std::optional<InputItem> change(PadControl control, const Held& now, double at);
  std::optional<InputItem> stick(PadControl negative, PadControl positive, int position, double at);

  std::array<Held, PadControlCount> held_{};
  std::optional<PadControl> repeating_;
  double nextRepeat_ = 0;
};

}  // namespace hk
