#pragma once
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

// Last in the frame, so that the head probe sees the taxi just drawn: run-over test, new place,
// erase while aboard, figure and arm swing.
void updatePassenger(GameState& g, Services& s);

}  // namespace hk
