#include "input/script.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/script_player.hpp"
#include "platform/keys/keys.hpp"
#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

// What a parsed script gives its player, as runs: a run of one key or of empty polls (text
// typed as its keys), or the clock that applies from the next poll. Runs of the same input are
// one however the script stores them, and so are clock lines with no poll between them.
struct Run {
  ScriptItem::Kind kind;
  std::uint64_t count;
  int character;
  int scan;
  double seconds;
  bool operator==(const Run&) const = default;
};

void PrintTo(const Run& r, std::ostream* os) {
  *os << "{kind " << r.kind << ", count " << r.count << ", char " << r.character << ", scan "
      << r.scan << ", s " << r.seconds << "}";
}

std::vector<Run> Runs(const Script& s) {
  std::vector<Run> out;
  std::size_t clock = 0, text = 0;
  auto add = [&](Run r) {
    if (!out.empty()) {
      Run& last = out.back();
      if (r.kind == ScriptItem::Clock && last.kind == ScriptItem::Clock) {
        last = r;
        return;
      }
      if (r.kind != ScriptItem::Clock && last.kind == r.kind && last.character == r.character &&
          last.scan == r.scan) {
        last.count += r.count;
        return;
      }
    }
    out.push_back(r);
  };
  for (const ScriptItem& i : s.items) {
    if (i.kind == ScriptItem::Text) {
      for (std::uint32_t k = 0; k < i.count; ++k) {
        add({ScriptItem::Key, 1, static_cast<std::uint8_t>(s.text.at(text++)), 0, 0});
      }
    } else if (i.kind == ScriptItem::Clock) {
      add({ScriptItem::Clock, 1, 0, 0, s.clocks.at(clock++)});
    } else {
      add({i.kind, i.count, i.character, i.scan, 0});
    }
  }
  EXPECT_EQ(clock, s.clocks.size());
  EXPECT_EQ(text, s.text.size());
  return out;
}

Run Idle(std::uint64_t n) {
  return {ScriptItem::Idle, n, 0, 0, 0};
}
Run Key(int c, int scan, std::uint32_t n) {
  return {ScriptItem::Key, n, c, scan, 0};
}
Run Char(int c, std::uint32_t n = 1) {
  return Key(c, 0, n);
}
Run Clock(double s) {
  return {ScriptItem::Clock, 1, 0, 0, s};
}

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Run> runs;
};

class ScriptGood : public testing::TestWithParam<GoodCase> {};

TEST_P(ScriptGood, Parses) {
  const GoodCase& c = GetParam();
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(c.text, script, error)) << error;
  EXPECT_EQ(Runs(script), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptGood,
    testing::Values(
        GoodCase{"empty", "", {}},
        GoodCase{"comments_and_blanks", "# a comment\n\n   \n\t# indented\n", {}},
        GoodCase{"named_keys",
                 "key up\nkey down\nkey left\nkey right\nkey space\nkey enter\nkey esc\n"
                 "key backspace\n",
                 {Key(0, ScanUp, 1), Key(0, ScanDown, 1), Key(0, ScanLeft, 1), Key(0, ScanRight, 1),
                  Key(KeySpace, 0, 1), Key(KeyEnter, 0, 1), Key(KeyEscape, 0, 1),
                  Key(KeyBackspace, 0, 1)}},
        GoodCase{"counts",
                 "idle 5\nkey up 3\nidle 1000000000\n",
                 {Idle(5), Key(0, ScanUp, 3), Idle(1000000000)}},
        GoodCase{"runs_beyond_one_count",
                 "idle 1000000000\nidle 1000000000\nidle 1000000000\nidle 1000000000\nidle "
                 "1000000000\nkey up\n",
                 {Idle(5000000000), Key(0, ScanUp, 1)}},
        GoodCase{"zero_counts_give_nothing", "idle 0\nkey space 0\nidle 2\n", {Idle(2)}},
        GoodCase{"extra_blanks_and_tabs",
                 "  key\tspace   2  \nidle\t7\t\n",
                 {Key(KeySpace, 0, 2), Idle(7)}},
        GoodCase{"crlf_line_ends",
                 "idle 1\r\ntext ab\r\nkey esc\r\n",
                 {Idle(1), Char('a'), Char('b'), Key(KeyEscape, 0, 1)}},
        GoodCase{"no_final_newline", "key enter", {Key(KeyEnter, 0, 1)}},
        GoodCase{"text_keeps_inner_and_trailing_blanks",
                 "text a  b \n",
                 {Char('a'), Char(' ', 2), Char('b'), Char(' ')}},
        GoodCase{"text_after_one_blank_only", "text  x\n", {Char(' '), Char('x')}},
        GoodCase{"text_hash_is_not_a_comment", "text #1\n", {Char('#'), Char('1')}},
        GoodCase{"text_empty", "text \ntext\n", {}},
        GoodCase{"text_lines_in_a_row",
                 "text ab\ntext c\nidle 1\ntext d\n",
                 {Char('a'), Char('b'), Char('c'), Idle(1), Char('d')}},
        GoodCase{"text_finnish_letters",
                 "text \xC3\xA4\xC3\xB6\xC3\x84\xC3\x96\n",
                 {Char(132), Char(148), Char(142), Char(153)}},
        GoodCase{"text_raw_control_code", "text \x1A\n", {Char(26)}},
        GoodCase{"text_graphic_forms",
                 "text \xE2\x98\xBA\xE2\x8C\x82\n",  // U+263A, U+2302
                 {Char(1), Char(127)}},
        GoodCase{"clock_forms",
                 "clock 0\nidle 1\nclock 12.5\nidle 1\nclock .25\nidle 1\nclock 7.\ntext a\n"
                 "clock 86399.99\n",
                 {Clock(0), Idle(1), Clock(12.5), Idle(1), Clock(0.25), Idle(1), Clock(7),
                  Char('a'), Clock(86399.99)}},
        GoodCase{"clock_lines_in_a_row_apply_the_last",
                 "clock 5\nclock 6\nidle 0\nclock 7\nidle 1\n",
                 {Clock(7), Idle(1)}}),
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
  // One item put in beforehand makes both clearing and adding visible, as the size would no longer
  // be 1.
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
// script's size, not some fifty bytes for every character typed. Lines that repeat an input
// share one item. The player still types the text key by key.
TEST(ScriptText, ALongTextLineIsOneItem) {
  const std::string typed(1 << 20, 'x');
  std::string repeated;
  for (int i = 0; i < 1000; ++i) repeated += "key up\nidle 1\nidle 2\n";
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("text " + typed + "\nkey enter\n" + repeated, script, error)) << error;
  EXPECT_EQ(script.items.size(), 2u + 2000u);
  EXPECT_EQ(script.text.size(), typed.size());
  ScriptPlayer player(std::move(script));
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const InputItem item = player.next();
    ASSERT_EQ(item.kind, InputItem::Key);
    ASSERT_EQ(item.character, 'x');
  }
  EXPECT_EQ(player.next().character, 13);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(player.next().scan, ScanUp);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(player.next().kind, InputItem::Idle);
  }
  EXPECT_EQ(player.next().kind, InputItem::End);
}

// A message repeats at most a few hundred bytes of a malformed line, however long the line: a
// line of 260 MB used to come back whole, four times longer with its escapes.
TEST(ScriptText, AMessageRepeatsOnlyTheBeginningOfALongLine) {
  const std::string endless(10 << 20, '\0');
  const std::string accents(3000, '\xC3');  // no character ends where the echo is cut
  const std::string cases[] = {
      endless + "\n",
      "idle " + endless + "\n",
      "key " + endless + "\n",
      "key up " + endless + "\n",
      "clock 1" + endless + "\n",
      "idle 1 " + endless + "\n",
      "idle 1\nidle 1 " + accents + "\xA4" + accents + "\n",
  };
  for (const std::string& text : cases) {
    Script script;
    std::string error;
    ASSERT_FALSE(ParseScript(text, script, error));
    EXPECT_LE(error.size(), 300u) << error.substr(0, 300);
    EXPECT_NE(error.find(" bytes)"), std::string::npos) << error.substr(0, 300);
  }
}

// A script read piece by piece, as a file is, gives what the whole text gives, wherever the
// pieces end: in a word, in a character of a text line, between a CR and its LF.
TEST(ScriptPieces, GiveWhatTheWholeScriptGives) {
  const std::string scripts[] = {
      "idle 3\r\nkey up 2\n  text a\xC3\xA4 b\xE2\x98\xBA \r\nclock 1.5\ntext\tx\r\r\nkey esc",
      "text " + std::string(40, 'z') + "\xC3\x96\ntext\n# text no\ntext  \n",
      "idle 1\ntext abc\xE2\x82\xAC\nidle 2\n",  // no code page 437 code
      "text ab\xC3\nidle 1\n",                   // a character cut short by the line end
      "idle 1\n\nkey sideways\n",
      "text abc",
  };
  for (const std::string& text : scripts) {
    Script whole;
    std::string wholeError;
    const bool wholeOk = ParseScript(text, whole, wholeError);
    for (std::size_t piece = 1; piece <= text.size(); ++piece) {
      SCOPED_TRACE(testing::PrintToString(text) + " in pieces of " + std::to_string(piece));
      ScriptParser parser;
      std::string held, error;
      bool ok = true;
      for (std::size_t at = 0; at < text.size() && ok; at += piece) {
        held += text.substr(at, piece);
        std::size_t taken = 0;
        ok = parser.parse(held, false, taken, error);
        ASSERT_LE(taken, held.size());
        held.erase(0, taken);
      }
      std::size_t taken = 0;
      if (ok) ok = parser.parse(held, true, taken, error);
      ASSERT_EQ(ok, wholeOk) << error;
      if (ok) {
        EXPECT_EQ(Runs(parser.script()), Runs(whole));
      } else {
        EXPECT_EQ(error, wholeError);
      }
    }
  }
}

class ScriptFile : public test::InScratchFolder {};

// Only a regular file of at most 256 MiB is read as a script; anything else is refused at once
// with a message naming the file.
TEST_F(ScriptFile, OnlyRegularFilesOfBoundedSize) {
  std::filesystem::create_directory("folder");
  // Opening a pipe for reading normally waits for a writer, so a loader that simply opened it
  // would hang the test.
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  {
    // Seeking to the limit and writing one byte makes the file MaxScriptBytes + 1 long, the
    // smallest size to be refused. The block closes the stream, so the full size is in place
    // before loading.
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
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream("fine") << "idle 2\ntext ab\n";
  Script script;
  std::string error;
  EXPECT_TRUE(LoadScriptFile("fine", script, error)) << error;
  EXPECT_EQ(script.items.size(), 2u);
}

}  // namespace
}  // namespace hk
