#pragma once
// Program start, the pre-menu reset and the dispatcher that runs the chain of screens.
#include "game/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

void programStart(GameState& g, Services& s);
void preMenuReset(GameState& g, Services& s);
// Runs one screen routine and returns the screen it hands over to.
ScreenId runScreen(ScreenId id, GameState& g, Services& s);

struct ProgramEnd {
  ScreenId waiting;  // the screen that was running when the input ended, or EndProgram
};
// Runs the program from `first` (normally ProgramStart) until it ends its own way or the input
// is used up.
ProgramEnd runProgram(GameState& g, Services& s, ScreenId first = ScreenId::ProgramStart);

}  // namespace hk
