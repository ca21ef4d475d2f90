#pragma once
// The game's window: opened at the largest whole scale of the surface that fits the desktop
// (or the one asked for), its icon, the refresh period of the display it is on, the fullscreen
// toggle. Closing it waits for the X server's last word on it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/keys/controls.hpp"
#include "platform/surface/picture_fill.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

// How the window opens.
struct WindowOptions {
  int scale = 0;  // 0, or one that does not fit: the largest whole scale that fits the desktop
  bool fullscreen = false;
  bool mute = false;
  // The window's icon, iconSize x iconSize colour indices of the standard palette, row by row;
  // an index past the palette is transparent. No icon when empty.
  std::vector<std::uint8_t> icon;
  int iconSize = 0;
  // Which keys and controller buttons are which controls.
  KeyMap keys = DefaultKeyMap();
  // The colours the window shows the surface in, and how the picture fills the window.
  std::array<Rgb, 16> colours = StandardPalette;
  FillMode fill = FillMode::Sharp;
  // The language of the help, the pause mark and the hints.
  const Catalogue* words = Catalogues().data();
  // The volume, 0 to 100 per cent, and whether the first start's hint is shown.
  int volume = 100;
  bool helpHint = false;
};

struct WindowCloser {
  void operator()(SDL_Window* window) const;
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowCloser>;

// Opens the window, centred, resizable, at the scale of `options` (a scale that does not fit is
// lowered, with a note on stderr). Throws std::runtime_error when SDL cannot.
WindowHandle OpenWindow(const WindowOptions& options);

// Gives the window the icon of `options`; none when it has none.
void SetWindowIcon(SDL_Window* window, const WindowOptions& options);

// Seconds from one refresh of the window's display to the next (a 60 Hz display's when SDL
// does not know).
double RefreshPeriod(SDL_Window* window);

// From a window to the whole desktop and back.
void ToggleFullscreen(SDL_Window* window);

}  // namespace hk
