#pragma once
// The dispatcher: runs the chain of screens, each returning the next one.
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/services.hpp"

namespace hk {

// Runs one screen routine and returns the screen it hands over to.
ScreenId runScreen(ScreenId id, GameState& g, Services& s);

struct ProgramEnd {
  ScreenId waiting;  // the screen that was running when the input ended, or EndProgram
};
// Runs the program from `first` (normally ProgramStart) until it ends its own way or the input
// is used up. `running`, when given, names the screen routine that runs at every moment (the
// frame dumps read it at each poll).
ProgramEnd runProgram(GameState& g, Services& s, ScreenId first = ScreenId::ProgramStart,
                      ScreenId* running = nullptr);

}  // namespace hk
