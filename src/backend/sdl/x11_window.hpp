#pragma once
// The X11 side of the window, where SDL leaves it to the program. A window destroyed from
// outside (xdotool windowclose, a window manager that gives up on it) would make Xlib's default
// error handler end the process, with a screenful of X errors, at SDL's next request on it;
// here that is noticed as the window's loss, and the game ends as by its close button. Xlib's
// functions are looked up among the libraries already loaded (SDL links libX11); off X11 all
// of this does nothing.
#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace hk {

// Puts the program's X error handler in place, before SDL opens its display: SDL keeps the
// handler it finds and puts it back before it closes the display, when the last answers about
// a lost window may still come. Until a window is watched, errors go to Xlib's handler.
void InstallX11ErrorHandler();
// Watches the window: an X error about it marks it lost instead of ending the process, and
// once it is lost every X error is ignored (the game is closing what is left of it).
void WatchX11Window(SDL_Window* window);
// Waits for the X server's answers to every request so far, after the window has been closed
// and before SDL closes its display: errors about a lost window arrive while the watch is on,
// not in SDL's own closing, where Xlib's default handler would end the process.
void SettleX11Window();
// Stops watching, once SDL has closed its display: Xlib's own handler is back.
void StopWatchingX11Window();
// True once the window is gone: an X error named it, or its DestroyNotify came (NoteX11Event).
bool X11WindowLost();
// Looks at the X event behind an SDL_SYSWMEVENT; true when it is the watched window's
// destruction.
bool NoteX11Event(const SDL_SysWMmsg& message);

// Whether the window's X server lets GL draw on a graphics card at all: it offers DRI3, DRI2
// or NVIDIA's GLX. Without any of them GL can only be rendered in software (a virtual display
// such as Xvfb, a remote display). Nothing when the window is not on X11.
std::optional<bool> X11OffersDirectRendering(SDL_Window* window);

}  // namespace hk
