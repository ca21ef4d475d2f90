#pragma once
// The files a command line writes, checked against the files the run reads and one another.
#include <string>

#include "app/command_line.hpp"

namespace hk {

// The files the options name, as the run will meet them: false, with a message, when an output
// (--dump-screen, --dump-state, --record, --splits) would overwrite an input script (--play,
// --ghost), taxi.top, the best splits or another output.
bool CheckOutputFiles(const Options& options, std::string& error);

}  // namespace hk
