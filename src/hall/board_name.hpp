#pragma once
// The names the board lists runs under. The game takes longer names than the board shows; the
// board takes 1 to 40 characters that code page 437 can show, without a double quote or
// code 26 (what taxi.top cannot hold), trimmed of blanks at both ends.
#include <optional>
#include <string>
#include <string_view>

namespace hk {

constexpr int MaxBoardNameCharacters = 40;

// The name as the board keeps it (UTF-8), or nothing with `error` saying what is wrong.
std::optional<std::string> BoardName(std::string_view utf8, std::string& error);

}  // namespace hk
