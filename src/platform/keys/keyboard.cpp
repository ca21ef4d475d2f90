/*
 * Turns backend input items into key codes; WaitKey loops over PollKey and WaitFor over WaitKey,
 * so once the input has ended each returns at once.
 */
#include "platform/keys/keyboard.hpp"

#include "platform/backend/backend.hpp"

namespace hk {

KeyCode Keyboard::PollKey() {
  KeyCode key;
  if (ended_) return key;
  const InputItem item = backend_.pollInput();
  switch (item.kind) {
    case InputItem::Key:
      if (item.character != 0) {
        key.length = 1;
        key.chars[0] = static_cast<char>(item.character);
      } else {
        // The NUL keeps scan codes apart from characters: ScanUp is 72, which is also 'H'.
        key.length = 2;
        key.chars[0] = 0;
        key.chars[1] = static_cast<char>(item.scan);
      }
      break;
    case InputItem::End:
      ended_ = true;
      break;
    case InputItem::Idle:
      break;
  }
  return key;
}

KeyCode Keyboard::WaitKey() {
  for (;;) {
    const KeyCode key = PollKey();
    // An idle poll is empty too, so ended_ decides between giving up and sleeping.
    if (!key.empty() || ended_) return key;
    backend_.present(screen_);
    backend_.waitForInput();
  }
}

Awaiting Keyboard::Await(Awaiting what) {
  const Awaiting before = awaiting_;
  awaiting_ = what;
  backend_.setAwaiting(what);
  return before;
}

bool Keyboard::WaitFor(char c) {
  for (;;) {
    const KeyCode key = WaitKey();
    if (key.empty()) return false;
    if (key.is(c)) return true;
  }
}

}  // namespace hk
