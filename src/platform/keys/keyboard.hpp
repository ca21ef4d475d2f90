#pragma once
// The key-event queue as the game sees it, fed by the backend: a non-waiting poll and the waits
// built on it.
#include <cstdint>
#include <string_view>

#include "platform/backend/awaiting.hpp"

namespace hk {

class Backend;
class Screen;

// The result of one poll: empty, one character, or NUL followed by a scan code.
struct KeyCode {
  std::uint8_t length = 0;  // 0, 1 or 2
  char chars[2] = {0, 0};

  bool empty() const { return length == 0; }
  bool is(char c) const { return length == 1 && chars[0] == c; }
  bool isExtended(std::uint8_t scan) const {
    return length == 2 && chars[0] == 0 && static_cast<std::uint8_t>(chars[1]) == scan;
  }
  std::string_view view() const { return {chars, length}; }
};

class Keyboard {
 public:
  Keyboard(Backend& backend, const Screen& screen) : backend_(backend), screen_(screen) {}

  // Takes at most one key event; never waits. Empty when no key is waiting, and also when the
  // input has ended (see InputEnded).
  KeyCode PollKey();
  // Waits for the next key event and takes it. Empty only when the input has ended. Each empty
  // poll in between is taken from the input like a PollKey would take it; before sleeping on
  // the backend the surface is presented.
  KeyCode WaitKey();
  // Waits for the one character `c`, taking and ignoring every other key; false when the input
  // ends first.
  bool WaitFor(char c);
  // True once the backend has reported that its input is used up.
  bool InputEnded() const { return ended_; }

  // Tells the front end what the game waits for from now on, and what it waited for until now.
  Awaiting Await(Awaiting what);
  Awaiting awaiting() const { return awaiting_; }

  Backend& backend() { return backend_; }

 private:
  Backend& backend_;
  const Screen& screen_;
  bool ended_ = false;
  Awaiting awaiting_ = Awaiting::Nothing;
};

}  // namespace hk
