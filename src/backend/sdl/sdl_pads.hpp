#pragma once
// Game controllers as key events: opened when plugged in, closed when pulled out; the D-pad,
// the left stick, the south button, Start and Back through the controller rule every front end
// shares (platform/keys/pad_keys.hpp), held ones repeating.
#include <SDL.h>

#include <deque>
#include <optional>
#include <vector>

#include "platform/backend/backend.hpp"
#include "platform/keys/pad_keys.hpp"

namespace hk {

class SdlPads {
 public:
  SdlPads() = default;
  // Closes every controller still open.
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // A controller plugged in or pulled out, a button or the stick; the key event of a press.
  std::optional<InputItem> handleEvent(const SDL_Event& e);
  // Lets every held control go: SDL sends no controller events to a window without focus.
  void releaseAll();

  // Appends the repeats that are due now to `keys`.
  void queueRepeats(std::deque<InputItem>& keys);
  // Seconds until a held control repeats, if one is held.
  std::optional<double> untilNextRepeat() const;

 private:
  struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    PadKeys keys;
  };
  void open(int deviceIndex);
  void close(SDL_JoystickID id);

  std::vector<Pad> pads_;
};

}  // namespace hk
