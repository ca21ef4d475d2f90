#pragma once
// The game's backend in a browser page: the surface through the palette onto the page's first
// canvas (640 x 480 backing pixels) at most once per animation frame, the keyboard as key
// events, the note queue as Web Audio square waves, frames on a steady grid of deadlines, and
// files that outlast the page in the browser's storage. The game's blocking waits sleep with
// emscripten_sleep (ASYNCIFY), so the browser runs while the game waits.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend/backend.hpp"
#include "platform/backend/presentation_extras.hpp"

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
  void setLineInput(bool on) override;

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

  // Called by the page for each key press; true when the page should not act on it itself.
  bool KeyDown(const char* code, const char* key, bool shift, bool ctrl, bool alt, bool meta);

 private:
  void presentIfDue();
  void showExtras();
  void sleepFor(double seconds);

  std::deque<InputItem> keys_;
  bool lineInput_ = false;

  const Screen* screen_ = nullptr;
  bool held_ = false;                // a present waits for the next animation frame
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
