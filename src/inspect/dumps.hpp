#pragma once
// The screen and state dumps of a headless run.
#include <string>
#include <string_view>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

// 640 x 480 indexed PNG, colour type 3, bit depth 8, the 16-colour PLTE. Returns false on failure.
bool WriteScreenPng(const Screen& screen, const std::string& path);
// One JSON object: every GameState field, highScores and the waiting screen's routine name.
// `moreFields`, when given, is one or more further "name": value members, put last.
std::string StateJson(const GameState& g, ScreenId waiting, std::string_view moreFields = {});
// A code page 437 text as a quoted JSON string of UTF-8.
void AppendJsonString(std::string& out, std::string_view cp437);
// A single-precision number as the state dump writes it (null for infinities and NaN).
void AppendJsonNumber(std::string& out, float v);
bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path,
                    std::string_view moreFields = {});
// Any other text written the way the dumps are: whole, or the old file left as it was.
bool WriteDumpText(const std::string& path, std::string_view text);

}  // namespace hk
