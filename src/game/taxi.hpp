#pragma once
// The taxi figure, drawn anew every frame from boxes and lines.
#include "core/game_state.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

void eraseTaxi(GameState& g, Screen& screen);  // frame step 8; ends with thrustDir := 0
void drawTaxi(GameState& g, Screen& screen);   // frame step 11; advances flameColor

}  // namespace hk
