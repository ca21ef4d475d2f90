#pragma once
// The window lives in a module of its own beside the program (holvikiituri-window.so), loaded
// only when a window is to open: a headless run never loads the window's libraries.
#include "app/command_line.hpp"

namespace hk {

// The name of the module's entry: int (const Options*), the process exit status.
inline constexpr const char* WindowModuleEntry = "hk_run_in_window";

// Loads the module from the program's own folder and runs the game in a window; a module that
// cannot be loaded is reported in one line, with exit status 1.
int RunWindowModule(const Options& options);

}  // namespace hk
