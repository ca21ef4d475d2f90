#pragma once
// The window's input as the game's key queue: key presses and their auto-repeats, typed text
// while a line is typed, the game controllers. The mouse plays no part: its motion is ignored
// and the cursor hidden while the window has the focus.
#include <SDL.h>

#include <deque>
#include <optional>

#include "backend/sdl/sdl_pads.hpp"
#include "platform/backend/backend.hpp"

namespace hk {

class SdlInput {
 public:
  SdlInput();

  // A key press or auto-repeat that is the game's (the window keeps its fullscreen toggle).
  void keyDown(const SDL_Keysym& key);
  // Text typed, UTF-8; taken only while a line is typed.
  void typedText(const char* utf8);
  // A controller event.
  void padEvent(const SDL_Event& e);
  // The window gained or lost the focus: the cursor shows only while it has none. The queue
  // keeps its keys; the system sends no repeats to a window without focus, and SDL no
  // controller events, so a held control is let go.
  void setFocused(bool focused);
  // Queues the repeats of held controls that are due.
  void queueRepeats();
  // Seconds until a held control repeats, if one is held.
  std::optional<double> untilNextRepeat() const;

  bool hasKeys() const { return !keys_.empty(); }
  // The oldest key event waiting, or Idle when none is.
  InputItem take();

  // Typed text only while a line is typed, so that an input method never takes play keys.
  void setLineInput(bool on);

 private:
  std::deque<InputItem> keys_;
  bool lineInput_ = false;
  SdlPads pads_;
};

}  // namespace hk
