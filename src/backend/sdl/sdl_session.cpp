#include "backend/sdl/sdl_session.hpp"

#include <SDL.h>

#include <cstring>
#include <string>

#include "backend/sdl/library_noise.hpp"
#include "backend/sdl/x11_window.hpp"
#include "platform/backend/stop_signal.hpp"

namespace hk {

namespace {

// The X11 WM class and the Wayland application id: the name of the desktop entry, so that docks
// and task bars match the window with its icon.
constexpr char ApplicationId[] = "holvikiituri";

// The video drivers that show nothing: SDL falls back to them when it reaches no display.
bool IsInvisibleDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Explicit hints, so that the behaviour does not change with SDL's version or defaults.
void SetHints() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", ApplicationId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ApplicationId, 0);
}

// Starts SDL's video and events. A player who asks for a driver (SDL_VIDEODRIVER) gets it,
// whatever it shows; otherwise a driver that shows nothing means there is no display.
void StartVideo() {
  const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool driverAsked = askedDriver != nullptr && *askedDriver != '\0';
  InstallX11ErrorHandler();
  {
    const QuietWayland quiet;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (!driverAsked) {
        throw NoDisplay(std::string("holvikiituri: no display: ") + SDL_GetError() +
                        "; set DISPLAY or run with --headless");
      }
      SdlFailure("cannot start SDL video");
    }
  }
  if (!driverAsked && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    const std::string fallback =
        std::string("SDL fell back to its ") + SDL_GetCurrentVideoDriver() + " driver";
    SDL_Quit();
    StopWatchingX11Window();
    throw NoDisplay("holvikiituri: no display: neither X11 nor Wayland answers (" + fallback +
                    "); set DISPLAY or run with --headless");
  }
}

}  // namespace

void SdlFailure(const char* what) {
  throw std::runtime_error(std::string("holvikiituri: ") + what + ": " + SDL_GetError());
}

SdlSession::SdlSession() {
  SetHints();
  StartVideo();
  InstallStopSignals();
  // Controllers that cannot be opened only leave the game without them.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlSession::~SdlSession() {
  SDL_Quit();
  StopWatchingX11Window();
}

}  // namespace hk
