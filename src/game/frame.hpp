#pragma once
// The frame loop of play.
#include "core/flow.hpp"
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/services.hpp"

namespace hk {

// The level start values, in their order.
void applyLevelStartValues(GameState& g);
// One pass of the frame loop. Returns Continue, or how play ended.
Flow playFrame(GameState& g, Services& s);
// Play: the level start values when newLevel, then frames until one does not continue.
// Returns the next screen (Crash, LevelStart, GameOver, CheckHighScores) or Stopped.
ScreenId runPlay(GameState& g, Services& s, bool newLevel);

}  // namespace hk
