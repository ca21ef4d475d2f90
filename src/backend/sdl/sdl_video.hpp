#pragma once
// The window and what it shows: the surface presented at most once a refresh of the display
// (a present that comes sooner is held back until the refresh has passed, and the latest
// picture is shown then), an unchanged picture not drawn again, the whole picture again after
// the window was uncovered or resized.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "backend/sdl/sdl_present.hpp"
#include "backend/sdl/sdl_window.hpp"

namespace hk {

class Screen;

class SdlVideo {
 public:
  // Opens the window, black; throws std::runtime_error when SDL fails.
  explicit SdlVideo(const WindowOptions& options);

  // Shows `screen` now if a refresh has passed since the last present, else as soon as one
  // has; the screen must stay in place while the backend lives.
  void present(const Screen& screen);
  // Shows a held-back present once a refresh has passed since the last one.
  void presentIfDue();
  // Sleeps until the monotonic clock reads `t`, showing a held-back present on the way.
  void sleepShowing(double t);
  // Seconds until a held-back present is due, if one is held.
  std::optional<double> untilHeldPresent() const;

  // The window was uncovered, resized or restored: it needs its picture again.
  void redraw();
  // What the window shows over the picture from now on (nothing: an empty one).
  void setOverlay(const Overlay& overlay);
  const Overlay& overlay() const { return overlay_; }
  // The window moved, perhaps to another display.
  void updateRefreshPeriod();
  void toggleFullscreen();

  // Monotonic time at which the last present reached the renderer.
  double lastPresentTime() const { return lastPresent_; }

 private:
  void presentNow();

  WindowHandle window_;
  SdlPresenter presenter_;

  const Screen* screen_ = nullptr;
  Overlay overlay_;
  bool held_ = false;                // a present waits for the next refresh
  bool redraw_ = true;               // the window needs its picture again, changed or not
  std::vector<std::uint8_t> shown_;  // the surface as last presented
  double lastPresent_ = -1e9;
  double refreshPeriod_ = 1.0 / 60.0;
};

}  // namespace hk
