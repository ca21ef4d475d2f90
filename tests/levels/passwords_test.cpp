/*
 * Checks the table that ties each of the 25 levels to a password, in both directions. A level
 * number goes in as a float and gives a password or nothing; a text goes in and gives a level or
 * nothing, with no trimming or change of case.
 */
#include "levels/passwords.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace hk {
namespace {

TEST(Passwords, EveryLevelHasItsOwnEntryAndFindsItBack) {
  const char* expected[25] = {"mopel01", "varik02", "lounu03", "peton04", "hirma05",
                              "tukal06", "vesko07", "nirpa08", "halvo09", "ropsu10",
                              "kemba11", "tilpo12", "gurma13", "solja14", "pakri15",
                              "venho16", "jorma17", "kiulu18", "mepsi19", "rullo20",
                              "hanki21", "tosma22", "viljo23", "lumpa24", "parsu25"};
  for (int level = 1; level <= 25; ++level) {
    SCOPED_TRACE(level);
    auto pw = passwordForLevel(static_cast<float>(level));
    ASSERT_TRUE(pw.has_value());
    EXPECT_EQ(*pw, expected[level - 1]);
    EXPECT_EQ(levelForPassword(expected[level - 1]), level);
  }
}

// Nothing is rounded to a neighbour: 24.999 must not give the password of 25. NaN must also come
// back empty.
TEST(Passwords, OnlyWholeLevelsOneToTwentyFiveHaveAPassword) {
  for (float level :
       {0.0f, -1.0f, 26.0f, 1.5f, 24.999f, 100.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(passwordForLevel(level).has_value());
  }
}

TEST(Passwords, TheComparisonIsExact) {
  struct Case {
    std::string text;
    std::optional<int> level;
  };
  // The row with the length 8 keeps the zero byte as part of the text. Built from the literal
  // alone, the string would stop at seven characters and match level 14.
  const Case cases[] = {
      {"solja14", 14},
      {"SOLJA14", std::nullopt},  // case counts
      {"Solja14", std::nullopt},
      {"solja1", std::nullopt},  // a character short
      {"solja140", std::nullopt},
      {"solja14 ", std::nullopt},  // blanks count like any other character
      {" solja14", std::nullopt},
      {"", std::nullopt},
      {std::string("solja14\0", 8), std::nullopt},
      {"mopel01", 1},
      {"parsu25", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(levelForPassword(c.text), c.level);
  }
}

}  // namespace
}  // namespace hk
