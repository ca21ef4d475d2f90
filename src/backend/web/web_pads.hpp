#pragma once
// Controllers in the browser as key events: the page reads every controller with the
// standard mapping once an animation frame (the Gamepad API) and hands over its buttons and its
// left stick; the same buttons as on the desktop (the D-pad and the stick, the south button,
// Start, Back) go through the controller rule every front end shares (platform/keys/pad_keys),
// held ones repeating, Start the key that goes on where the game waits. No browser here: plain
// code over the state the page read.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/backend/awaiting.hpp"
#include "platform/backend/backend.hpp"
#include "platform/keys/pad_keys.hpp"

namespace hk {

// The Gamepad API's slots; a page sees at most this many controllers at once.
constexpr int WebPadSlots = 4;

// The standard mapping's buttons that the game has a use for (bit i of a state: button i).
enum StandardButton : std::uint8_t {
  StandardSouth = 0,
  StandardBack = 8,
  StandardStart = 9,
  StandardUp = 12,
  StandardDown = 13,
  StandardLeft = 14,
  StandardRight = 15,
};

class WebPads {
 public:
  // The controller in `slot` as read at `now`: which buttons are pressed (bit i: button i) and
  // where its left stick stands (-32768..32767 a side, negative to the left and up). The key
  // events of what went down, as keys while the game awaits `what`, are appended to `keys`.
  void Read(int slot, std::uint32_t buttons, int stickX, int stickY, double now, Awaiting what,
            std::deque<InputItem>& keys);
  // The controller in `slot` is gone: what it held is let go.
  void Gone(int slot);

  // Appends the repeats that are due at `now` to `keys`.
  void QueueRepeats(double now, Awaiting what, std::deque<InputItem>& keys);

 private:
  struct Pad {
    bool present = false;
    std::uint32_t buttons = 0;
    PadKeys keys;
  };
  std::array<Pad, WebPadSlots> pads_{};
};

}  // namespace hk
