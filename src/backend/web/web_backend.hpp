#pragma once
// The game's backend in a browser page: the surface through the palette onto the page's first
// canvas (640 x 480 backing pixels) at most once per animation frame, the keyboard as key
// events through the key map, held keys repeating by the game's own rule (the browser's
// repeats are ignored), the note queue as Web Audio square waves, frames on a steady grid of
// deadlines, and files that outlast the page in the browser's storage. The game's blocking
// waits sleep with emscripten_sleep (ASYNCIFY), so the browser runs while the game waits.
// What the front end adds lives in the page (page.js): the help card, the line of what the game
// waits for, the pause mark, the volume; this backend hands it the words and holds the game
// while it is paused.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/web/web_pads.hpp"
#include "platform/backend/backend.hpp"
#include "platform/backend/presentation_extras.hpp"
#include "platform/keys/controls.hpp"
#include "platform/keys/held_repeat.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The backend the page's calls reach (web_exports.cpp), or nullptr before one is made.
  static WebBackend* Current();

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  double now() override;
  void sleepUntil(double t) override;
  void present(const Screen& screen) override;
  void playTone(double hz, double soundSeconds, double silentSeconds) override;
  void paceFrame(double seconds) override;
  void setAwaiting(Awaiting what) override;

  // The key map, the colours and the language of the front end's words; the page hears the
  // words anew.
  void SetKeys(const KeyMap& map);
  void SetColours(const std::array<Rgb, 16>& colours);
  void SetWords(const Catalogue& words);

  // `name` in the working directory lives in the browser's storage: it is put there now (the
  // stored bytes, or on the first visit a copy of `shippedPath`) and stored again, whole, in
  // one step whenever it has changed at a key wait, when the page is hidden, and on SaveFiles.
  void KeepFile(const std::string& name, const std::string& shippedPath);
  void SaveFiles();

  // What the page shows beside the picture (a ghost on the canvas over it, a line of news
  // outside it), read whenever the picture is drawn; it must stay in place while the backend
  // lives. None when null.
  void setExtras(const PresentationExtras* extras) { extras_ = extras; }

  // The page's message at the end of the game ("start again"), and an error report.
  void ShowEnd();
  void ShowError(const std::string& report);

  // Called by the page for each key going down (`repeat`: the browser's own repeat) and up;
  // true when the page should not act on the key itself.
  bool KeyDown(const char* code, const char* key, bool shift, bool ctrl, bool alt, bool meta,
               bool repeat);
  void KeyUp(const char* code);
  // A character put into the page's text field while a line is typed (code page 437).
  void TypeCharacter(std::uint8_t code);
  // A key by its input-script name ("enter", "backspace", "q"), from the page's own controls.
  void PressKey(std::string_view name);
  // One of the page's touch controls held down or let go, by the same names.
  void HoldControl(std::string_view name, bool down);
  // A controller as the page read it this animation frame (web_pads.hpp), and one gone.
  void ReadPad(int slot, std::uint32_t buttons, int stickX, int stickY);
  void PadGone(int slot);
  // The page lost or gained the focus, or was hidden: in flight, losing a focus it had pauses.
  void Focus(bool focused);
  void Hidden();
  // The page's buttons: pause, help.
  void TogglePause();
  void ToggleHelp();

 private:
  void presentIfDue();
  void showExtras();
  void sleepFor(double seconds);
  // The repeat of a held key when it is due.
  void queueRepeat();
  // One of the front end's controls.
  void frontEnd(Control control);
  // While paused or showing the help, waits with the page marking it: the game's time stands
  // still, and keys pressed meanwhile are not the game's.
  void holdWhilePaused();
  // The page shows the words for what the game awaits now, and whether it is held.
  void tellPage();

  std::deque<InputItem> keys_;
  bool lineInput_ = false;
  Awaiting awaiting_ = Awaiting::Nothing;
  KeyMap map_ = DefaultKeyMap();
  const Catalogue* words_ = Catalogues().data();
  HeldRepeat repeat_;
  HeldRepeat touchRepeat_;  // the touch controls held, repeating by the same rule
  WebPads pads_;
  std::optional<InputItem> heldKey_;
  bool paused_ = false;
  bool help_ = false;
  bool hadFocus_ = false;

  const Screen* screen_ = nullptr;
  bool held_ = false;                // a present waits for the next animation frame
  bool repaint_ = false;             // the palette changed: draw even an unchanged surface
  std::vector<std::uint8_t> shown_;  // the surface as last drawn
  std::vector<std::uint32_t> rgba_;  // the canvas's pixels
  std::uint32_t palette_[16] = {};   // RGBA in memory order
  // Counted up by the page at each animation frame; the picture is drawn once per count.
  volatile std::uint32_t animationFrames_ = 0;
  std::uint32_t drawnAt_ = ~0u;
  const PresentationExtras* extras_ = nullptr;
  GhostMark shownGhost_;
  std::uint32_t shownStatus_ = 0;

  // Frames of play so far, read by the page as holvikiituri.frames: 64 bits, two words.
  volatile std::uint64_t frames_ = 0;
  bool paced_ = false;
  double deadline_ = 0;
};

}  // namespace hk
