#include "backend/sdl/library_noise.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace hk {

namespace {

// ALSA: void snd_lib_error_set_handler(snd_lib_error_handler_t), the handler variadic.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

// Wayland: void wl_log_set_handler_client(wl_log_func_t), the handler taking a va_list.
using WaylandLogHandler = void (*)(const char* format, va_list args);
using WaylandSetLogHandler = void (*)(WaylandLogHandler);

std::atomic<bool> waylandQuiet{false};

extern "C" void DropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/,
                              int /*err*/, const char* /*format*/, ...) {}

extern "C" void WaylandLog(const char* format, va_list args) {
  if (!waylandQuiet.load()) std::vfprintf(stderr, format, args);
}

template <typename Function>
Function LoadedFunction(const char* name) {
  // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void QuietAlsa() {
  if (auto set = LoadedFunction<AlsaSetErrorHandler>("snd_lib_error_set_handler")) {
    set(DropAlsaError);
  }
}

QuietWayland::QuietWayland() {
  if (auto set = LoadedFunction<WaylandSetLogHandler>("wl_log_set_handler_client")) {
    set(WaylandLog);
  }
  waylandQuiet.store(true);
}

QuietWayland::~QuietWayland() {
  waylandQuiet.store(false);
}

}  // namespace hk
