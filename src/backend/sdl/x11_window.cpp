/*
 * Turns the destruction of the program's X11 window into a flag the program can poll. OnXError and
 * NoteX11Event both set `lost` when they meet the id in `watched`, and X11WindowLost reads it. The
 * handler must be installed before a window is watched, or WatchX11Window does nothing. Settling
 * comes before StopWatchingX11Window, which clears the display that the sync needs.
 */
#include "backend/sdl/x11_window.hpp"

#include <dlfcn.h>

#include <atomic>

namespace hk {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
using Sync = int (*)(Display*, int);

// Zero means no window is watched; X gives no window that id.
std::atomic<unsigned long> watched{0};
std::atomic<bool> lost{false};
ErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
Display* watchedDisplay = nullptr;

// Gives null when no loaded library exports the name, so each caller tests the result before
// calling it.
template <typename Function>
Function LoadedFunction(const char* name) {
  // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

extern "C" int OnXError(Display* display, XErrorEvent* error) {
  if (lost.load()) return 0;
  // Only "no such window" marks it lost; other errors about a live window (a focus request
  // while it is not shown) are SDL's to handle.
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && watched.load() != 0 && error->resourceid == watched.load()) {
    lost.store(true);
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// SDL reads the version to learn which struct layout the caller was built with, so it is filled in
// before the query.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

#endif

}  // namespace

void InstallX11ErrorHandler() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // A second install would save OnXError as its own previous handler, and forwarding an error
  // would then recurse without end.
  if (handlerInstalled) return;
  auto set = LoadedFunction<SetErrorHandler>("XSetErrorHandler");
  if (set == nullptr) return;
  previousHandler = set(OnXError);
  handlerInstalled = true;
#endif
}

void WatchX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!handlerInstalled || !X11Info(window, info)) return;
  watched.store(info.info.x11.window);
  watchedDisplay = info.info.x11.display;
  // Only this line clears a loss, so X11WindowLost still answers true after the watch has stopped.
  lost.store(false);
#else
  (void)window;
#endif
}

void SettleX11Window() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!handlerInstalled || watchedDisplay == nullptr) return;
  // The 0 keeps events already queued instead of discarding them.
  if (auto sync = LoadedFunction<Sync>("XSync")) sync(watchedDisplay, 0);
#endif
}

void StopWatchingX11Window() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (handlerInstalled) {
    if (auto set = LoadedFunction<SetErrorHandler>("XSetErrorHandler")) set(previousHandler);
    handlerInstalled = false;
    previousHandler = nullptr;
  }
  watched.store(0);
  watchedDisplay = nullptr;
#endif
}

bool X11WindowLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
  return lost.load();
#else
  return false;
#endif
}

bool NoteX11Event(const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  if (event.type != DestroyNotify || watched.load() == 0) return false;
  if (event.xdestroywindow.window != watched.load()) return false;
  lost.store(true);
  return true;
#else
  (void)message;
  return false;
#endif
}

std::optional<bool> X11OffersDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return std::nullopt;
  auto query = LoadedFunction<QueryExtension>("XQueryExtension");
  if (query == nullptr) return std::nullopt;
  // One extension is enough; false means the server was asked and has none of the three, while
  // nullopt means it could not be asked.
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query(info.info.x11.display, extension, &opcode, &event, &error) != 0) return true;
  }
  return false;
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace hk
