#pragma once
// What the command line sets in the services the game is handed, the same for every kind of
// run: the headless run, the window, the page and the tools that play as they do.
#include "app/command_line.hpp"
#include "platform/services.hpp"

namespace hk {

// The catalogue the screens print in (ChosenCatalogue).
void ApplyOptions(Services& services, const Options& options);

}  // namespace hk
