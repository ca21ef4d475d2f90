#include "input/script.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "input/script_player.hpp"
#include "platform/keys/keys.hpp"
#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

// A compact view of a parsed item for comparisons.
struct Item {
  ScriptItem::Kind kind;
  std::uint32_t count;
  int character;
  int scan;
  double seconds;
  int line;
  bool operator==(const Item&) const = default;
};

void PrintTo(const Item& i, std::ostream* os) {
  *os << "{kind " << i.kind << ", count " << i.count << ", char " << i.character << ", scan "
      << i.scan << ", s " << i.seconds << ", line " << i.line << "}";
}

std::vector<Item> Items(const Script& s) {
  std::vector<Item> out;
  for (const ScriptItem& i : s.items) {
    const int line = static_cast<int>(i.line);
    if (i.kind == ScriptItem::Text) {
      // A text line as the keys it types.
      for (std::uint32_t k = 0; k < i.count; ++k) {
        const auto c = static_cast<std::uint8_t>(s.text[i.textStart + k]);
        out.push_back({ScriptItem::Key, 1, c, 0, 0, line});
      }
      continue;
    }
    out.push_back({i.kind, i.count, i.character, i.scan, i.seconds, line});
  }
  return out;
}

Item Idle(std::uint32_t n, int line) {
  return {ScriptItem::Idle, n, 0, 0, 0, line};
}
Item Key(int c, int scan, std::uint32_t n, int line) {
  return {ScriptItem::Key, n, c, scan, 0, line};
}
Item Char(int c, int line) {
  return Key(c, 0, 1, line);
}
Item Clock(double s, int line) {
  return {ScriptItem::Clock, 1, 0, 0, s, line};
}

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Item> items;
};

class ScriptGood : public testing::TestWithParam<GoodCase> {};

TEST_P(ScriptGood, Parses) {
  const GoodCase& c = GetParam();
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(c.text, script, error)) << error;
  EXPECT_EQ(Items(script), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptGood,
    testing::Values(
        GoodCase{"empty", "", {}},
        GoodCase{"comments_and_blanks", "# a comment\n\n   \n\t# indented\n", {}},
        GoodCase{"named_keys",
                 "key up\nkey down\nkey left\nkey right\nkey space\nkey enter\nkey esc\n"
                 "key backspace\n",
                 {Key(0, ScanUp, 1, 1), Key(0, ScanDown, 1, 2), Key(0, ScanLeft, 1, 3),
                  Key(0, ScanRight, 1, 4), Key(KeySpace, 0, 1, 5), Key(KeyEnter, 0, 1, 6),
                  Key(KeyEscape, 0, 1, 7), Key(KeyBackspace, 0, 1, 8)}},
        GoodCase{"counts",
                 "idle 5\nkey up 3\nidle 1000000000\n",
                 {Idle(5, 1), Key(0, ScanUp, 3, 2), Idle(1000000000, 3)}},
        GoodCase{"zero_counts_give_nothing", "idle 0\nkey space 0\nidle 2\n", {Idle(2, 3)}},
        GoodCase{"extra_blanks_and_tabs",
                 "  key\tspace   2  \nidle\t7\t\n",
                 {Key(KeySpace, 0, 2, 1), Idle(7, 2)}},
        GoodCase{"crlf_line_ends",
                 "idle 1\r\ntext ab\r\nkey esc\r\n",
                 {Idle(1, 1), Char('a', 2), Char('b', 2), Key(KeyEscape, 0, 1, 3)}},
        GoodCase{"no_final_newline", "key enter", {Key(KeyEnter, 0, 1, 1)}},
        GoodCase{"text_keeps_inner_and_trailing_blanks",
                 "text a  b \n",
                 {Char('a', 1), Char(' ', 1), Char(' ', 1), Char('b', 1), Char(' ', 1)}},
        GoodCase{"text_after_one_blank_only", "text  x\n", {Char(' ', 1), Char('x', 1)}},
        GoodCase{"text_hash_is_not_a_comment", "text #1\n", {Char('#', 1), Char('1', 1)}},
        GoodCase{"text_empty", "text \ntext\n", {}},
        GoodCase{"text_finnish_letters",
                 "text \xC3\xA4\xC3\xB6\xC3\x84\xC3\x96\n",
                 {Char(132, 1), Char(148, 1), Char(142, 1), Char(153, 1)}},
        GoodCase{"text_raw_control_code", "text \x1A\n", {Char(26, 1)}},
        GoodCase{"text_graphic_forms",
                 "text \xE2\x98\xBA\xE2\x8C\x82\n",  // U+263A, U+2302
                 {Char(1, 1), Char(127, 1)}},
        GoodCase{"clock_forms",
                 "clock 0\nclock 12.5\nclock .25\nclock 7.\nclock 86399.99\n",
                 {Clock(0, 1), Clock(12.5, 2), Clock(0.25, 3), Clock(7, 4), Clock(86399.99, 5)}}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
  std::string text;
  int line;             // the line the message must name
  const char* mention;  // a part of the message
};

class ScriptBad : public testing::TestWithParam<BadCase> {};

TEST_P(ScriptBad, NamesTheLine) {
  const BadCase& c = GetParam();
  Script script;
  script.items.push_back({});  // left alone on failure
  std::string error;
  ASSERT_FALSE(ParseScript(c.text, script, error));
  EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  EXPECT_EQ(script.items.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptBad,
    testing::Values(BadCase{"jump 3\n", 1, "jump"}, BadCase{"idle 1\n\n# c\nidle\n", 4, "idle"},
                    BadCase{"idle -1\n", 1, "-1"}, BadCase{"idle 1x\n", 1, "1x"},
                    BadCase{"idle +4\n", 1, "+4"}, BadCase{"idle 1000000001\n", 1, "1000000001"},
                    BadCase{"idle 99999999999999999999999\n", 1, "999"},
                    BadCase{"idle 2 3\n", 1, "3"}, BadCase{"key\n", 1, "name"},
                    BadCase{"key tab\n", 1, "tab"}, BadCase{"key UP\n", 1, "UP"},
                    BadCase{"key up -2\n", 1, "-2"}, BadCase{"key up 2 x\n", 1, "x"},
                    BadCase{"idle 1\r\nclock\r\n", 2, "clock"}, BadCase{"clock -1\n", 1, "-1"},
                    BadCase{"clock 1e3\n", 1, "1e3"}, BadCase{"clock 1.2.3\n", 1, "1.2.3"},
                    BadCase{"clock .\n", 1, "."}, BadCase{"clock nan\n", 1, "nan"},
                    BadCase{"clock 5 6\n", 1, "6"},
                    // U+20AC has no code page 437 code.
                    BadCase{"idle 1\ntext ok\ntext \xE2\x82\xAC\n", 3, "\xE2\x82\xAC"},
                    BadCase{"text a\xFF\n", 1, "UTF-8"},         // not UTF-8 at all
                    BadCase{"text \xC3\n", 1, "UTF-8"},          // truncated sequence
                    BadCase{"text \xC0\xA0\n", 1, "UTF-8"},      // overlong blank
                    BadCase{"text \xED\xA0\x80\n", 1, "UTF-8"},  // a surrogate
                    BadCase{"\n\n\n\n\n\n\n\n\n\nkey\n", 11, "key"}));

// A text line costs its characters, one byte each, and one item: memory in proportion to the
// script's size, not some fifty bytes for every character typed. The player still types it
// key by key.
TEST(ScriptText, ALongTextLineIsOneItem) {
  const std::string typed(1 << 20, 'x');
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("text " + typed + "\nkey enter\n", script, error)) << error;
  EXPECT_EQ(script.items.size(), 2u);
  EXPECT_EQ(script.text.size(), typed.size());
  ScriptPlayer player(std::move(script));
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const InputItem item = player.next();
    ASSERT_EQ(item.kind, InputItem::Key);
    ASSERT_EQ(item.character, 'x');
  }
  EXPECT_EQ(player.next().character, 13);
  EXPECT_EQ(player.next().kind, InputItem::End);
  // Line numbers beyond 2^31 have room.
  EXPECT_GE(std::numeric_limits<decltype(ScriptItem::line)>::max(), std::uint64_t{1} << 40);
}

class ScriptFile : public test::InScratchFolder {};

// Only a regular file of at most 256 MiB is read as a script; anything else is refused at once
// with a message naming the file.
TEST_F(ScriptFile, OnlyRegularFilesOfBoundedSize) {
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  {
    std::ofstream big("big", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(MaxScriptBytes));
    big.put('\n');
  }
  const struct {
    std::string path, mention;
  } cases[] = {
      {"folder", "not a regular file"},    {"pipe", "not a regular file"},
      {"/dev/zero", "not a regular file"}, {"big", "larger than 256 MiB"},
      {"missing", "No such file"},
  };
  for (const auto& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(LoadScriptFile(c.path, script, error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }
  std::ofstream("fine") << "idle 2\ntext ab\n";
  Script script;
  std::string error;
  EXPECT_TRUE(LoadScriptFile("fine", script, error)) << error;
  EXPECT_EQ(script.items.size(), 2u);
}

}  // namespace
}  // namespace hk
