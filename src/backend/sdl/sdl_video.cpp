#include "backend/sdl/sdl_video.hpp"

#include <cstring>

#include "backend/sdl/x11_window.hpp"
#include "backend/window/frame_pacer.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

namespace {

// A present that falls this little short of a refresh is not put off a whole frame.
constexpr double DueTolerance = 0.0005;

}  // namespace

SdlVideo::SdlVideo(const WindowOptions& options)
    : window_(OpenWindow(options)), presenter_(window_.get(), options.colours, options.fill) {
  // After the renderer, which may have made the window anew.
  SetWindowIcon(window_.get(), options);
  WatchX11Window(window_.get());
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  updateRefreshPeriod();
  presenter_.clear();
}

void SdlVideo::present(const Screen& screen) {
  screen_ = &screen;
  held_ = true;
  presentIfDue();
}

void SdlVideo::presentIfDue() {
  if (held_ && MonotonicSeconds() >= lastPresent_ + refreshPeriod_ - DueTolerance) presentNow();
}

void SdlVideo::sleepShowing(double t) {
  if (held_) {
    const double due = lastPresent_ + refreshPeriod_;
    if (due < t) {
      SleepUntilMonotonic(due);
      presentNow();
    }
  }
  SleepUntilMonotonic(t);
}

std::optional<double> SdlVideo::untilHeldPresent() const {
  if (!held_) return std::nullopt;
  return lastPresent_ + refreshPeriod_ - MonotonicSeconds();
}

void SdlVideo::redraw() {
  redraw_ = true;
  held_ = screen_ != nullptr;
}

void SdlVideo::setOverlay(const Overlay& overlay) {
  if (overlay == overlay_) return;
  overlay_ = overlay;
  redraw();
}

void SdlVideo::updateRefreshPeriod() {
  refreshPeriod_ = RefreshPeriod(window_.get());
}

void SdlVideo::toggleFullscreen() {
  ToggleFullscreen(window_.get());
  redraw();
}

void SdlVideo::presentNow() {
  held_ = false;
  if (screen_ == nullptr) return;
  const std::uint8_t* src = screen_->pixels();
  const std::size_t size = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
  const bool full = redraw_ || shown_.size() != size;
  // A key wait presents before every sleep; an unchanged picture is not drawn again.
  if (!full && std::memcmp(shown_.data(), src, size) == 0) return;
  lastPresent_ = MonotonicSeconds();
  redraw_ = !presenter_.paint(src, full ? nullptr : shown_.data(), overlay_);
  shown_.assign(src, src + size);
}

}  // namespace hk
