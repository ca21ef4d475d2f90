/*
 * Turns SDL's keyboard, text and controller events into two queues, one of game items and one of
 * front-end controls, both read oldest first. A key press is queued at once or, while a line is
 * typed, may wait for the text event that follows it. Repeats come from no event: queueRepeats has
 * to be called for them, and untilNextRepeat tells how long that can wait.
 */
#include "backend/sdl/sdl_input.hpp"

#include <cstdint>
#include <string>

#include "backend/sdl/key_map.hpp"
#include "backend/window/frame_pacer.hpp"

namespace hk {

SdlInput::SdlInput(const KeyMap& map) : map_(map), pads_(map) {
  SDL_StopTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_ShowCursor(SDL_DISABLE);
}

void SdlInput::keyDown(const SDL_KeyboardEvent& e) {
  // The desktop's own repeat, and the text it types: the game repeats by its own rule.
  if (e.repeat != 0) {
    // In a line the repeat brings its own text event, which typedText must drop; outside one the
    // flag stays down.
    skipText_ = lineInput_;
    return;
  }
  skipText_ = false;
  textPending_.reset();
  const SDL_Keysym& key = e.keysym;
  const std::optional<InputItem> own = KeyPressItem(key.sym, key.scancode, key.mod, lineInput_);
  const KeyPress press = MapKeyPress(map_, ScancodePlace(key.scancode), own, lineInput_);
  const double now = MonotonicSeconds();
  if (press.frontEnd) {
    frontEnd_.push_back(*press.frontEnd);
  } else if (press.key) {
    keys_.push_back(*press.key);
    keyRepeat_.Press(key.scancode, now);
    heldKey_ = press.key;
  } else if (lineInput_) {
    textPending_ = key.scancode;
  }
}

void SdlInput::keyUp(const SDL_KeyboardEvent& e) {
  keyRepeat_.Release(e.keysym.scancode);
  // A key let go before its text arrives must not start repeating: its release has already passed.
  if (textPending_ == e.keysym.scancode) textPending_.reset();
}

void SdlInput::typedText(const char* utf8) {
  if (!lineInput_) return;
  if (skipText_) {
    skipText_ = false;
    return;
  }
  const std::string typed = TypedTextToCp437(utf8);
  for (char c : typed) keys_.push_back(InputItem::Character(static_cast<std::uint8_t>(c)));
  // One character from one key: that key repeats it while held.
  if (textPending_ && typed.size() == 1) {
    keyRepeat_.Press(*textPending_, MonotonicSeconds());
    heldKey_ = InputItem::Character(static_cast<std::uint8_t>(typed[0]));
  }
  textPending_.reset();
}

void SdlInput::pushPad(PadControl control, bool repeat) {
  // The game's item comes first, so Start pauses only where it gives none; its repeats are left
  // out, or holding it would queue one pause after another.
  if (std::optional<InputItem> item = PadKeyItem(control, awaiting_)) {
    keys_.push_back(*item);
  } else if (control == PadControl::Start && !repeat &&
             (awaiting_ == Awaiting::Flight || awaiting_ == Awaiting::Replay)) {
    frontEnd_.push_back(Control::Pause);
  }
}

void SdlInput::padEvent(const SDL_Event& e) {
  if (auto control = pads_.handleEvent(e)) pushPad(*control, false);
}

void SdlInput::setFocused(bool focused) {
  SDL_ShowCursor(focused ? SDL_DISABLE : SDL_ENABLE);
  if (!focused) {
    keyRepeat_.ReleaseAll();
    pads_.releaseAll();
  }
}

void SdlInput::queueRepeats() {
  // heldKey_ outlives the release; whether it still repeats is for keyRepeat_ to say.
  if (heldKey_ && keyRepeat_.Repeat(MonotonicSeconds())) keys_.push_back(*heldKey_);
  padRepeats_.clear();
  pads_.queueRepeats(padRepeats_);
  for (PadControl control : padRepeats_) pushPad(control, true);
}

std::optional<double> SdlInput::untilNextRepeat() const {
  std::optional<double> next = pads_.untilNextRepeat();
  if (auto key = keyRepeat_.NextRepeat()) {
    // NextRepeat is a point in time, the pads' answer a wait: due at 12.5 with the clock at 12.3
    // gives 0.2, and an overdue one is negative.
    const double until = *key - MonotonicSeconds();
    next = next ? std::min(*next, until) : until;
  }
  return next;
}

InputItem SdlInput::take() {
  if (keys_.empty()) return {InputItem::Idle, 0, 0};
  const InputItem item = keys_.front();
  keys_.pop_front();
  return item;
}

void SdlInput::dropKeys() {
  keys_.clear();
  keyRepeat_.ReleaseAll();
  pads_.releaseAll();
}

std::optional<Control> SdlInput::takeFrontEnd() {
  if (frontEnd_.empty()) return std::nullopt;
  const Control control = frontEnd_.front();
  frontEnd_.pop_front();
  return control;
}

void SdlInput::setAwaiting(Awaiting what) {
  // Stored before the early return: pushPad needs the new state even when text input stays as it
  // was.
  awaiting_ = what;
  const bool on = what == Awaiting::Line;
  if (on == lineInput_) return;
  lineInput_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace hk
