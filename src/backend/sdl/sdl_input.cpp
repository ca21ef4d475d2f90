#include "backend/sdl/sdl_input.hpp"

#include <cstdint>

#include "backend/sdl/key_map.hpp"

namespace hk {

SdlInput::SdlInput() {
  SDL_StopTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_ShowCursor(SDL_DISABLE);
}

void SdlInput::keyDown(const SDL_Keysym& key) {
  if (auto item = KeyPressItem(key.sym, key.scancode, key.mod, lineInput_)) {
    keys_.push_back(*item);
  }
}

void SdlInput::typedText(const char* utf8) {
  if (!lineInput_) return;
  for (char c : TypedTextToCp437(utf8)) {
    keys_.push_back({InputItem::Key, static_cast<std::uint8_t>(c), 0});
  }
}

void SdlInput::padEvent(const SDL_Event& e) {
  if (auto item = pads_.handleEvent(e)) keys_.push_back(*item);
}

void SdlInput::setFocused(bool focused) {
  SDL_ShowCursor(focused ? SDL_DISABLE : SDL_ENABLE);
  if (!focused) pads_.releaseAll();
}

void SdlInput::queueRepeats() {
  pads_.queueRepeats(keys_);
}

std::optional<double> SdlInput::untilNextRepeat() const {
  return pads_.untilNextRepeat();
}

InputItem SdlInput::take() {
  if (keys_.empty()) return {InputItem::Idle, 0, 0};
  const InputItem item = keys_.front();
  keys_.pop_front();
  return item;
}

void SdlInput::setLineInput(bool on) {
  if (on == lineInput_) return;
  lineInput_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace hk
