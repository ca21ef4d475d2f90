#pragma once
// The three-entry high-score table and its one-line file taxi.top.
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/files/sequential_file.hpp"
#include "platform/services.hpp"

namespace hk {

constexpr const char* HighScoreFileName = "taxi.top";

void loadHighScores(GameState& g, SequentialFile& file);
void saveHighScores(const HighScoreTable& table, SequentialFile& file);
// The high-score check with its name-entry screen; hands over to PreMenuReset (or Stopped).
ScreenId checkHighScores(GameState& g, Services& s);

}  // namespace hk
