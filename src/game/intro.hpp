#pragma once
// The level start with its intro, and the crash sequence.
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/services.hpp"

namespace hk {

// Level start: level 26 leads to Completion; otherwise the intro, then PlayNewLevel
// (Stopped if the input ends while it waits for space).
ScreenId runLevelStart(GameState& g, Services& s);
// The crash sequence: resets, the intro, then PlayResume (or Stopped).
ScreenId runCrash(GameState& g, Services& s);

}  // namespace hk
