#pragma once
// The fixed playfield pieces and the taxi's probes.
#include "core/flow.hpp"
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

// Right after the taxi is drawn: border, exit gap, top exit, red probes, pad, pick-up, landing
// and corner probes. Returns Continue, Crash or TopExit (level already raised, screen cleared).
Flow surfacesFirstGroup(GameState& g, Services& s);
// After the level's walls are drawn: bounce and teleport probes.
void surfacesSecondGroup(GameState& g, Services& s);

}  // namespace hk
