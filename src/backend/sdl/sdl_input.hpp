#pragma once
// The window's input as the game's key queue: key presses through the key map, held keys and
// controls repeating by the game's own rule (the desktop's repeats are ignored), typed text
// while a line is typed, the game controllers; and the front end's own controls (pause, help,
// volume) apart from the game's keys. The mouse plays no part: its motion is ignored and the
// cursor hidden while the window has the focus.
#include <SDL.h>

#include <deque>
#include <optional>
#include <vector>

#include "backend/sdl/sdl_pads.hpp"
#include "platform/backend/awaiting.hpp"
#include "platform/backend/backend.hpp"
#include "platform/keys/controls.hpp"
#include "platform/keys/held_repeat.hpp"

namespace hk {

class SdlInput {
 public:
  explicit SdlInput(const KeyMap& map);

  // A key went down (the window keeps its fullscreen toggle) or up.
  void keyDown(const SDL_KeyboardEvent& e);
  void keyUp(const SDL_KeyboardEvent& e);
  // Text typed, UTF-8; taken only while a line is typed.
  void typedText(const char* utf8);
  // A controller event.
  void padEvent(const SDL_Event& e);
  // The window gained or lost the focus: the cursor shows only while it has none. The queue
  // keeps its keys; a window without the focus hears no key go up, and SDL sends it no
  // controller events, so every held key and control is let go.
  void setFocused(bool focused);
  // Queues the repeats of held keys and controls that are due.
  void queueRepeats();
  // Seconds until a held key or control repeats, if one is held.
  std::optional<double> untilNextRepeat() const;

  bool hasKeys() const { return !keys_.empty(); }
  // The oldest key event waiting, or Idle when none is.
  InputItem take();
  // Forgets every key event waiting and lets go of held ones (keys pressed in a pause).
  void dropKeys();
  // The oldest of the front end's controls pressed, if any.
  std::optional<Control> takeFrontEnd();

  // What the game waits for: typed text only while a line is typed, so that an input method
  // never takes play keys; the controller's Start follows it.
  void setAwaiting(Awaiting what);

 private:
  void pushPad(PadControl control, bool repeat);

  KeyMap map_;
  std::deque<InputItem> keys_;
  std::deque<Control> frontEnd_;
  Awaiting awaiting_ = Awaiting::Nothing;
  bool lineInput_ = false;

  // The held key that repeats and its event; a key that types its character in a line gets
  // its event from the text that follows it.
  HeldRepeat keyRepeat_;
  std::optional<InputItem> heldKey_;
  std::optional<SDL_Scancode> textPending_;  // pressed in a line; its text comes next
  bool skipText_ = false;                    // the text of a desktop's repeat

  SdlPads pads_;
  std::vector<PadControl> padRepeats_;
};

}  // namespace hk
