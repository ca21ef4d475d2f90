#pragma once
// An error shown in a message box, for a player who started the game from a launcher and sees
// no terminal.
#include <string>

namespace hk {

// Shows `line` in an error box and waits until the player closes it. A stop signal takes the
// box down with the program.
void ShowErrorBox(const std::string& line);

}  // namespace hk
