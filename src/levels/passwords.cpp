/*
 * Converts between level numbers and passwords by searching one table in order; the entry at index
 * i belongs to level i + 1, so index 0 is level 1.
 */
#include "levels/passwords.hpp"

#include <cstddef>

namespace hk {

std::optional<std::string_view> passwordForLevel(float level) {
  // Only the whole numbers 1 to 25 have an entry.
  for (std::size_t i = 0; i < LevelPasswords.size(); ++i) {
    if (level == static_cast<float>(i + 1)) return LevelPasswords[i];
  }
  return std::nullopt;
}

std::optional<int> levelForPassword(std::string_view text) {
  for (std::size_t i = 0; i < LevelPasswords.size(); ++i) {
    if (LevelPasswords[i] == text) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

}  // namespace hk
