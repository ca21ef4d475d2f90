/*
 * Opens the SDL window at a size worked out from the first display's bounds and hands it back in
 * an owning handle whose deleter also drains the X server's answers. The other functions borrow
 * the raw pointer and keep no state of their own. They read the display or the window flags afresh
 * at each call, so a caller that stores the refresh period must ask again after a move.
 */
#include "backend/sdl/sdl_window.hpp"

#include <iostream>

#include "backend/sdl/sdl_session.hpp"
#include "backend/sdl/x11_window.hpp"
#include "backend/window/surface_paint.hpp"
#include "backend/window/window_scale.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

namespace {

constexpr char WindowTitle[] = "HOLVIKIITURI";

// The window's size: the scale asked for, or for none (or one that does not fit the desktop)
// the largest that fits, or the sharp fill's on a small screen.
WindowSize ChooseSize(int asked, FillMode fill) {
  // The surface's own size stands in if neither bounds query succeeds.
  SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int fitting = FittingScale(usable.w, usable.h);
  if (asked > fitting) {
    std::cerr << "holvikiituri: --scale " << asked << " does not fit the screen's " << usable.w
              << " x " << usable.h << "; using --scale " << fitting << "\n";
  }
  return OpeningSize(usable.w, usable.h, asked, fill);
}

}  // namespace

// The order matters: errors caused by the destruction must arrive while the X11 watch is still on.
void WindowCloser::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
  SettleX11Window();
}

WindowHandle OpenWindow(const WindowOptions& options) {
  const WindowSize size = ChooseSize(options.scale, options.fill);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowHandle window(SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.w, size.h, flags));
  if (window == nullptr) SdlFailure("cannot open the window");
  SDL_SetWindowMinimumSize(window.get(), ScreenWidth / 2, ScreenHeight / 2);
  return window;
}

void SetWindowIcon(SDL_Window* window, const WindowOptions& options) {
  const int size = options.iconSize;
  // Testing for a positive size first keeps a negative one from wrapping in the cast; a size of 32
  // needs exactly 1024 indices.
  if (size <= 0 || options.icon.size() != static_cast<std::size_t>(size) * size) return;
  std::uint32_t palette[16];
  StandardPaletteArgb(palette);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  for (int y = 0; y < size; ++y) {
    // The pitch counts bytes and may include padding, so rows are stepped in bytes before the cast
    // to pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * icon->pitch);
    for (int x = 0; x < size; ++x) {
      const std::size_t index = options.icon[static_cast<std::size_t>(y) * size + x];
      row[x] = index < std::size(palette) ? palette[index] : 0;  // transparent black
    }
  }
  // SDL keeps its own copy of the icon, so the surface can be freed at once.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

double RefreshPeriod(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  // SDL reports a rate of 0 when it is unspecified, which must not reach the division.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / 60.0;
}

void ToggleFullscreen(SDL_Window* window) {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test
  // recognises both modes.
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace hk
