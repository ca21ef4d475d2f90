#pragma once
// The front-end screens.
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/services.hpp"

namespace hk {

// Program start: the state as the program begins, the screen set up.
void programStart(GameState& g, Services& s);
// Before each visit of the main menu: the screen cleared, the random numbers seeded from the
// clock and the title animation put back to its start.
void preMenuReset(GameState& g, Services& s);

// The game's name in its frame of dashes, at the top of the menus and of the story.
void drawTitleBanner(Screen& screen, const Catalogue& words);
ScreenId runMainMenu(GameState& g, Services& s);
ScreenId runSettingsScreen(GameState& g, Services& s);
ScreenId runStoryScreen(GameState& g, Services& s);
ScreenId runPasswordScreen(GameState& g, Services& s);
ScreenId showGameOver(GameState& g, Services& s);
ScreenId showCompletion(GameState& g, Services& s);

}  // namespace hk
