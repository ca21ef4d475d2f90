#pragma once
// The level step: the current level's walls, moving hazards and tip probes.
#include "core/flow.hpp"
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

// Frame step 13. Returns Continue or Crash.
Flow updateLevel(GameState& g, Services& s);

}  // namespace hk
