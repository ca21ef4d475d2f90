#pragma once
// The level step: the current level's walls, moving hazards and tip probes.
#include "core/flow.hpp"
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

// Runs in the frame between the two groups of surface probes: the walls are drawn over the taxi
// just drawn, and the red probes of the next frame see them. Returns Continue or Crash.
Flow updateLevel(GameState& g, Services& s);

}  // namespace hk
