#pragma once
// The language a run of the program prints its texts in.
#include "app/command_line.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

// --language when given; otherwise Finnish for a headless run, so that scripts and dumps stay
// as they are whatever the environment, and the system's language for the window.
const Catalogue& ChosenCatalogue(const Options& options);

}  // namespace hk
