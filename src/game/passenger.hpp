#pragma once
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

// Frame step 15: run-over test, new place, erase while aboard, figure and arm swing.
void updatePassenger(GameState& g, Services& s);

}  // namespace hk
