// The names the board takes: what code page 437 can show and taxi.top can hold, 1 to 40 of them.
#include "hall/board_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hk {
namespace {

std::string Times(int n, const std::string& text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

TEST(BoardName, TakesWhatTheGameCanShowTrimmed) {
  const struct {
    std::string given, kept;
  } cases[] = {
      {"Ville", "Ville"},
      {"  P\u00e4ivi \u00c5.  ", "P\u00e4ivi \u00c5."},
      {"\u00a0Kaisa\u00a0", "Kaisa"},
      {"<b>x</b> & 'y'", "<b>x</b> & 'y'"},
      // The glyphs of codes 1, 3, 176 and 227.
      {"\u263a\u2665 \u2591\u03c0", "\u263a\u2665 \u2591\u03c0"},
      // 40 characters, whatever their bytes.
      {Times(1, " ") + Times(40, "\u00e4") + Times(1, " "), Times(40, "\u00e4")},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto name = BoardName(c.given, error);
    ASSERT_TRUE(name.has_value()) << c.given << ": " << error;
    EXPECT_EQ(*name, c.kept);
  }
}

TEST(BoardName, RefusesWhatTheBoardCannotKeep) {
  const std::string cases[] = {
      "",
      "   \u00a0 ",
      Times(41, "\u00e4"),
      "Say \"hi\"",
      "a\u2192b",  // the glyph of code 26
      "a\x1a"
      "b",  // and code 26 itself
      "tab\there",
      "line\nbreak",
      "\u20acuro",   // no code page 437 code
      "\U0001F695",  // nor has a taxi
      "bad \xff byte",
  };
  for (const std::string& given : cases) {
    std::string error;
    EXPECT_FALSE(BoardName(given, error).has_value()) << given;
    EXPECT_FALSE(error.empty()) << given;
  }
}

}  // namespace
}  // namespace hk
