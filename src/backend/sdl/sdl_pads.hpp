#pragma once
// Game controllers as the game's controls: opened when plugged in, closed when pulled out; the
// D-pad and the left stick, and the buttons the key map gives gear, Start and quit (by default
// the south button, Start and Back), through the controller rule every front end shares
// (platform/keys/pad_keys.hpp), held ones repeating.
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/keys/controls.hpp"
#include "platform/keys/pad_keys.hpp"

namespace hk {

class SdlPads {
 public:
  explicit SdlPads(const KeyMap& map) : map_(map) {}
  // Closes every controller still open.
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // A controller plugged in or pulled out, a button or the stick; the control of a press.
  std::optional<PadControl> handleEvent(const SDL_Event& e);
  // Lets every held control go: SDL sends no controller events to a window without focus.
  void releaseAll();

  // Appends the repeats that are due now to `controls`.
  void queueRepeats(std::vector<PadControl>& controls);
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

  std::optional<PadControl> buttonControl(Uint8 button) const;

  KeyMap map_;
  std::vector<Pad> pads_;
};

}  // namespace hk
