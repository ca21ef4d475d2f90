#pragma once
// The screen and state dumps of a headless run.
#include <string>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/screen.hpp"

namespace hk {

// 640 x 480 indexed PNG, colour type 3, bit depth 8, the 16-colour PLTE. Returns false on failure.
bool WriteScreenPng(const Screen& screen, const std::string& path);
// One JSON object: every GameState field, highScores and the waiting screen's routine name.
std::string StateJson(const GameState& g, ScreenId waiting);
bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path);

}  // namespace hk
