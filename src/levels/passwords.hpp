#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace hk {

inline constexpr std::array<std::string_view, 25> LevelPasswords = {
    "mopel01", "varik02", "lounu03", "peton04", "hirma05", "tukal06", "vesko07",
    "nirpa08", "halvo09", "ropsu10", "kemba11", "tilpo12", "gurma13", "solja14",
    "pakri15", "venho16", "jorma17", "kiulu18", "mepsi19", "rullo20", "hanki21",
    "tosma22", "viljo23", "lumpa24", "parsu25"};

// The password of a level 1..25; nothing for any other value.
std::optional<std::string_view> passwordForLevel(float level);
// The first level whose password equals the text exactly; nothing when none does.
std::optional<int> levelForPassword(std::string_view text);

}  // namespace hk
