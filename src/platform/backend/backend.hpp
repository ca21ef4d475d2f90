#pragma once
// The one seam between the game's platform services and the world outside: key events, the
// clock, presenting the surface, tone output and frame pacing. A window backend and a headless
// backend implement it; nothing else in the program is virtual.
#include <cstdint>
#include <string_view>

#include "platform/backend/awaiting.hpp"

namespace hk {

class Screen;

// One poll's worth of input. Idle means "no key this poll"; End means the input is used up
// (a headless script has run out) and the program should stop where it stands.
struct InputItem {
  enum Kind : std::uint8_t { Idle, Key, End };
  Kind kind = Idle;
  std::uint8_t character = 0;  // character code 0..255; 0 for an extended key
  std::uint8_t scan = 0;       // scan code, meaningful when character is 0

  // A key event of a character, and of an extended key by its scan code.
  static constexpr InputItem Character(std::uint8_t c) { return {Key, c, 0}; }
  static constexpr InputItem Extended(std::uint8_t scanCode) { return {Key, 0, scanCode}; }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Takes the next input item without waiting.
  virtual InputItem pollInput() = 0;
  // Called by key waits after an empty poll: sleeps until an input event may be there. A
  // headless backend returns at once.
  virtual void waitForInput() = 0;

  // Seconds since midnight of the game's clock (headless: the script's clock lines).
  virtual double secondsSinceMidnight() = 0;

  // Monotonic time in seconds, and a wait until such a time; they time the note queue.
  // Headless time is virtual: waiting only moves it on.
  virtual double now() = 0;
  virtual void sleepUntil(double t) = 0;

  // The surface has changed and may be shown (at most once per display refresh, never blocking).
  virtual void present(const Screen& screen) = 0;

  // Appends one note to the tone output: a square wave of hz for soundSeconds, then silence for
  // silentSeconds, played after the notes appended before it.
  virtual void playTone(double hz, double soundSeconds, double silentSeconds) = 0;

  // End-of-frame pacing of play: the frame that ends now lasts `seconds` on a steady grid of
  // frames (the game works out the length from its slow-down setting).
  virtual void paceFrame(double seconds) = 0;

  // From now on the game waits for `what` (awaiting.hpp). While a line is typed the window
  // takes typed text as keys.
  virtual void setAwaiting(Awaiting what) = 0;
};

}  // namespace hk
