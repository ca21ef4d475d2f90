#pragma once
// The headless run: an input script played through the whole program, then the dumps.
#include "app/command_line.hpp"

namespace hk {

// Plays options.playFile headless and writes the dumps asked for; returns the exit status.
int RunHeadless(const Options& options);

}  // namespace hk
