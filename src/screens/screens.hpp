#pragma once
// The front-end screens.
#include "game/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

void drawTitleBanner(Screen& screen);
ScreenId runMainMenu(GameState& g, Services& s);
ScreenId runSettingsScreen(GameState& g, Services& s);
ScreenId runStoryScreen(GameState& g, Services& s);
ScreenId runPasswordScreen(GameState& g, Services& s);
ScreenId showGameOver(GameState& g, Services& s);
ScreenId showCompletion(GameState& g, Services& s);

}  // namespace hk
