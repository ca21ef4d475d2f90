#pragma once
// The taxi figure, drawn anew every frame from boxes and lines.
#include "core/game_state.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

// The frame erases the taxi where it stands before it reads the key, and draws it after the move.
void eraseTaxi(GameState& g, Screen& screen);  // ends with thrustDir := 0
void drawTaxi(GameState& g, Screen& screen);   // advances flameColor

}  // namespace hk
