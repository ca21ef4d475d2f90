#pragma once
// The screen and state dumps of a headless run.
#include <string>
#include <string_view>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/files/output_file.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

// The screen as a 640 x 480 indexed PNG (colour type 3, bit depth 8, the 16-colour PLTE) into
// an output that is open; false when a write failed.
bool PutScreenPng(const Screen& screen, OutputFile& out);
// The screen's PNG as the output `path` (output_file.hpp: in place only once complete). False
// on a failure, with its reason in `why` when given.
bool WriteScreenPng(const Screen& screen, const std::string& path, std::string* why = nullptr);
// One JSON object: every GameState field, highScores and the waiting screen's routine name.
// `moreFields`, when given, is one or more further "name": value members, put last.
std::string StateJson(const GameState& g, ScreenId waiting, std::string_view moreFields = {});
// A code page 437 text as a quoted JSON string of UTF-8.
void AppendJsonString(std::string& out, std::string_view cp437);
// The state's JSON as the output `path`, as WriteScreenPng.
bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path,
                    std::string_view moreFields = {}, std::string* why = nullptr);

}  // namespace hk
