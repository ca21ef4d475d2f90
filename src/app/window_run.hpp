#pragma once
// The game in an SDL2 window.
#include "app/command_line.hpp"

namespace hk {

// Runs the whole program in a window; returns the process exit status.
int RunInWindow(const Options& options);

}  // namespace hk
