/*
 * Fixes how characters convert between Unicode, code page 437 and UTF-8, first one at a time and
 * then as whole texts. The two directions differ: several characters may give the same code, but a
 * code gives back one character. Input that can't be converted yields an empty optional, never a
 * substitute character.
 */
#include "platform/text/cp437.hpp"

#include <gtest/gtest.h>

namespace hk {
namespace {

TEST(Cp437, MapsCharactersBothWays) {
  struct Case {
    char32_t unicode;
    int code;
  };
  // Control codes such as 0x1A and 0x7F stand for themselves in both directions.
  const Case cases[] = {
      {U'A', 65},  {U' ', 32},  {0x1A, 26},  {0x00, 0},   {0x7F, 127}, {U'ä', 132}, {U'ö', 148},
      {U'Ä', 142}, {U'Ö', 153}, {U'Ç', 128}, {U'₧', 158}, {U'░', 176}, {U'╬', 206}, {U'█', 219},
      {U'α', 224}, {U'ß', 225}, {U'■', 254}, {0xA0, 255}, {U'ε', 238}, {U'∙', 249}, {U'·', 250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.unicode), std::optional<std::uint8_t>(c.code))
        << "U+" << std::hex << static_cast<std::uint32_t>(c.unicode);
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode) << c.code;
  }
}

// Checked in one direction only, because the way back gives another character: β goes to 225, but
// 225 comes back as ß, and → goes to 26, which comes back as U+001A.
TEST(Cp437, GraphicFormsAndLookAlikesGiveTheirCodes) {
  const std::pair<char32_t, int> cases[] = {
      {U'☺', 1},  {U'☻', 2},   {U'♥', 3},   {U'•', 7},   {U'◘', 8},  {U'♪', 13},
      {U'►', 16}, {U'¶', 20},  {U'§', 21},  {U'→', 26},  {U'←', 27}, {U'▲', 30},
      {U'▼', 31}, {U'⌂', 127}, {U'β', 225}, {U'μ', 230},
  };
  for (auto [unicode, code] : cases) {
    EXPECT_EQ(UnicodeToCp437(unicode), std::optional<std::uint8_t>(code)) << code;
  }
}

TEST(Cp437, CharactersWithoutACode) {
  // U+0080 is refused although a byte 0x80 exists: that byte is Ç, so the number must not pass
  // straight through.
  for (char32_t c : {U'€', U'ő', U'\u00AD', U'😀', char32_t(0x80), char32_t(0x9F), U'\uFFFD'}) {
    EXPECT_EQ(UnicodeToCp437(c), std::nullopt) << "U+" << std::hex << std::uint32_t(c);
  }
}

TEST(Cp437, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The counter is an int because an 8-bit one would never reach 256. Appending char by char keeps
  // byte 0 in the string.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp437ToUtf8(all);
  EXPECT_EQ(Utf8ToCp437(utf8), std::optional<std::string>(all));
}

TEST(Utf8, DecodesAndRejects) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> first;
    // A rejected sequence moves the position by one byte, however long it looked: F4 90 80 80
    // leaves it at 1, not 4.
    std::size_t next;  // position after the first decode
  };
  const Case cases[] = {
      {"a", U'a', 1},
      {"\xC3\xA4x", U'ä', 2},
      {"\xE2\x82\xAC", U'€', 3},
      {"\xF0\x9F\x98\x80", U'😀', 4},
      {"\xF4\x8F\xBF\xBF", char32_t(0x10FFFF), 4},
      {"\xF4\x90\x80\x80", std::nullopt, 1},  // beyond U+10FFFF
      {"\xC0\x80", std::nullopt, 1},          // overlong NUL
      {"\xE0\x80\xA0", std::nullopt, 1},      // overlong blank
      {"\xED\xBF\xBF", std::nullopt, 1},      // a surrogate
      {"\x80", std::nullopt, 1},              // a lone continuation byte
      {"\xE2\x82", std::nullopt, 1},          // truncated
      {"\xC3(", std::nullopt, 1},             // continuation missing
      {"\xFE", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, pos), c.first) << testing::PrintToString(c.bytes);
    EXPECT_EQ(pos, c.next) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, EncodesEveryLength) {
  // The last four lie on the borders between lengths: U+07FF is the last with two bytes, U+0800
  // the first with three, U+FFFF the last with three and U+10000 the first with four.
  for (char32_t c : {char32_t(0x41), char32_t(0xE4), char32_t(0x20AC), char32_t(0x1F600),
                     char32_t(0x7FF), char32_t(0x800), char32_t(0xFFFF), char32_t(0x10000)}) {
    std::string s;
    AppendUtf8(s, c);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(s, pos), std::optional<char32_t>(c));
    // The decoder has to use up all that was appended, so surplus bytes would show.
    EXPECT_EQ(pos, s.size());
  }
}

TEST(Utf8, WholeTextsToCp437) {
  EXPECT_EQ(Utf8ToCp437("Ker\xC3\xA4tyt"), std::optional<std::string>("Ker\x84tyt"));
  // One character without a code, or a sequence cut short as in the next line, refuses the whole
  // text; the good part before it is not returned.
  EXPECT_EQ(Utf8ToCp437("10\xE2\x82\xAC"), std::nullopt);
  EXPECT_EQ(Utf8ToCp437("a\xC3"), std::nullopt);
  EXPECT_EQ(Cp437ToUtf8("Sy\x94t\x84"), "Sy\xC3\xB6t\xC3\xA4");
}

}  // namespace
}  // namespace hk
