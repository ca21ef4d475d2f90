#pragma once
// The game's backend in a browser page: the surface through the palette onto the page's first
// canvas (640 x 480 backing pixels) at most once per animation frame, the keyboard as key
// events, the note queue as Web Audio square waves, frames on a steady grid of deadlines, and
// files that outlast the page in the browser's storage. The game's blocking waits sleep with
// emscripten_sleep (ASYNCIFY), so the browser runs while the game waits.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "backend/web/web_keys.hpp"
#include "backend/web/web_pads.hpp"
#include "platform/backend/backend.hpp"
#include "platform/keys/held_repeat.hpp"

namespace hk {

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  double now() override;
  void sleepUntil(double t) override;
  void present(const Screen& screen) override;
  void playTone(double hz, double soundSeconds, double silentSeconds) override;
  void paceFrame(double seconds) override;
  void setAwaiting(Awaiting what) override;

  // `name` in the working directory lives in the browser's storage: it is put there now (the
  // stored bytes, or on the first visit a copy of `shippedPath`) and stored again, whole, in
  // one step whenever it has changed at a key wait, when the page is hidden, and on SaveFiles.
  void KeepFile(const std::string& name, const std::string& shippedPath);
  void SaveFiles();

  // The page's message at the end of the game ("start again"), and an error report.
  void ShowEnd();
  void ShowError(const std::string& report);

  // Called by the page for each key press; true when the page should not act on it itself.
  bool KeyDown(const BrowserKey& key);
  // A character put into the page's text field while a line is typed (code page 437).
  void TypeCharacter(std::uint8_t code);
  // A key by its input-script name ("enter", "backspace"), from the page's own controls.
  void PressKey(std::string_view name);
  // One of the page's touch controls held down or let go, by the same names.
  void HoldControl(std::string_view name, bool down);
  // A controller as the page read it this animation frame (web_pads.hpp), and one gone.
  void ReadPad(int slot, std::uint32_t buttons, int stickX, int stickY);
  void PadGone(int slot);

 private:
  void presentIfDue();
  void sleepFor(double seconds);

  // The key events waiting for the game, with the repeats of held controls once they are due.
  void queueRepeats();

  std::deque<InputItem> keys_;
  WebPads pads_;
  HeldRepeat touchRepeat_;  // the touch controls held, repeating by the game's one rule
  Awaiting awaiting_ = Awaiting::Nothing;
  bool lineInput_ = false;

  const Screen* screen_ = nullptr;
  bool held_ = false;                // a present waits for the next animation frame
  std::vector<std::uint8_t> shown_;  // the surface as last drawn
  std::vector<std::uint32_t> rgba_;  // the canvas's pixels
  std::uint32_t palette_[16] = {};   // RGBA in memory order
  // Counted up by the page at each animation frame; the picture is drawn once per count.
  volatile std::uint32_t animationFrames_ = 0;
  std::uint32_t drawnAt_ = ~0u;

  // Frames of play so far, read by the page as holvikiituri.frames.
  volatile std::uint32_t frames_ = 0;
  bool paced_ = false;
  double deadline_ = 0;
};

}  // namespace hk
