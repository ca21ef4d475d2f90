/*
 * Checks how a command line becomes Options or a refusal, and how the help text is laid out. The
 * parsing tests pass word lists through Parse, which builds an argc and argv in memory, so no
 * program is started. One table compares the resulting fields, a second looks for a fragment of
 * the error, and a third compares the whole message, which also settles which fault is reported
 * first. Frame ranges and the help text are tested by calling their functions directly.
 */
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace hk {
namespace {

// Takes args by value because argv needs writable characters and the list is changed here. The
// strings are gone by the time a test looks at the result, so whatever Options keeps from argv has
// to be a copy.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  // The program name goes in before any pointer is taken: inserting moves the strings, and a short
  // string carries its characters with it, so earlier pointers would go stale.
  args.insert(args.begin(), "holvikiituri");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not counted in argc: for {"--mute"} argc is 2 while argv has three
  // entries.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data(), error);
}

TEST(CommandLine, AcceptsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    // A whole Options, so that a case also checks that the fields it does not name keep their
    // defaults.
    Options expected;
  };
  // Builds an expected value from the defaults plus the few fields a case sets. The parameter is
  // auto because every lambda passed in has a type of its own.
  auto with = [](auto set) {
    Options o;
    set(o);
    return o;
  };
  const Case cases[] = {
      {{}, Options{}},
      {{"--fullscreen", "--mute"}, with([](Options& o) { o.fullscreen = o.mute = true; })},
      {{"--scale", "3"}, with([](Options& o) { o.scale = 3; })},
      {{"--scale=2"}, with([](Options& o) { o.scale = 2; })},
      {{"--language", "en"}, with([](Options& o) { o.language = "en"; })},
      {{"--language=fi"}, with([](Options& o) { o.language = "fi"; })},
      {{"--fill", "whole", "--palette=red-green"}, with([](Options& o) {
         o.fill = "whole";
         o.palette = "red-green";
       })},
      {{"--headless", "--play", "x", "--palette", "contrast"}, with([](Options& o) {
         o.headless = true;
         o.playFile = "x";
         o.palette = "contrast";
       })},
      {{"--record", "out.script"}, with([](Options& o) { o.recordFile = "out.script"; })},
      {{"--play", "in.script"}, with([](Options& o) { o.playFile = "in.script"; })},
      {{"--play", "in.script", "--record", "more.script"}, with([](Options& o) {
         o.playFile = "in.script";
         o.recordFile = "more.script";
       })},
      {{"--headless", "--play", "s", "--dump-screen", "a.png", "--dump-state", "b.json"},
       with([](Options& o) {
         o.headless = true;
         o.playFile = "s";
         o.dumpScreen = "a.png";
         o.dumpState = "b.json";
       })},
      {{"--dump-state=x.json", "--play=s", "--headless"}, with([](Options& o) {
         o.headless = true;
         o.playFile = "s";
         o.dumpState = "x.json";
       })},
      {{"--headless", "--play", "s", "--dump-frames", "7..9", "out"}, with([](Options& o) {
         o.headless = true;
         o.playFile = "s";
         // This option takes two words: the range gives first and last, and the word after it is
         // the folder.
         o.dumpFrames = {7, 9};
         o.dumpFramesFolder = "out";
       })},
      {{"--dump-frames=1..1", "f", "--headless", "--play=s"}, with([](Options& o) {
         o.headless = true;
         o.playFile = "s";
         // With the "=" form only the range is attached; the folder is still the next word. A
         // range of a single frame is allowed.
         o.dumpFrames = {1, 1};
         o.dumpFramesFolder = "f";
       })},
      // A value may start with one dash; only "--" starts the next option.
      {{"--play", "-x"}, with([](Options& o) { o.playFile = "-x"; })},
      {{"--headless", "--play", "s", "--dump-frames", "1..2", "-d"}, with([](Options& o) {
         o.headless = true;
         o.playFile = "s";
         o.dumpFrames = {1, 2};
         o.dumpFramesFolder = "-d";
       })},
      {{"--help"}, with([](Options& o) { o.help = true; })},
      {{"-h"}, with([](Options& o) { o.help = true; })},
      {{"--version"}, with([](Options& o) { o.version = true; })},
      // Help and version do not need the rest to fit together.
      {{"--headless", "--help"}, with([](Options& o) { o.headless = o.help = true; })},
  };
  for (const Case& c : cases) {
    const std::string shown = testing::PrintToString(c.args);
    std::string error;
    const std::optional<Options> o = Parse(c.args, error);
    // Has to be an ASSERT, since the lines below dereference o. The first refused case therefore
    // ends the whole test, with the parser's message shown.
    ASSERT_TRUE(o) << shown << ": " << error;
    // Options is compared field by field, so a field added to it goes unchecked until it gets a
    // line here.
    EXPECT_EQ(o->headless, c.expected.headless) << shown;
    EXPECT_EQ(o->fullscreen, c.expected.fullscreen) << shown;
    EXPECT_EQ(o->scale, c.expected.scale) << shown;
    EXPECT_EQ(o->mute, c.expected.mute) << shown;
    EXPECT_EQ(o->language, c.expected.language) << shown;
    EXPECT_EQ(o->fill, c.expected.fill) << shown;
    EXPECT_EQ(o->palette, c.expected.palette) << shown;
    EXPECT_EQ(o->playFile, c.expected.playFile) << shown;
    EXPECT_EQ(o->recordFile, c.expected.recordFile) << shown;
    EXPECT_EQ(o->dumpScreen, c.expected.dumpScreen) << shown;
    EXPECT_EQ(o->dumpState, c.expected.dumpState) << shown;
    EXPECT_EQ(o->dumpFrames.first, c.expected.dumpFrames.first) << shown;
    EXPECT_EQ(o->dumpFrames.last, c.expected.dumpFrames.last) << shown;
    EXPECT_EQ(o->dumpFramesFolder, c.expected.dumpFramesFolder) << shown;
    EXPECT_EQ(o->help, c.expected.help) << shown;
    EXPECT_EQ(o->version, c.expected.version) << shown;
  }
}

TEST(CommandLine, RejectsBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the message, usually the offending word or the option that is missing or in
    // conflict.
    const char* mention;
  };
  // A word starting with "--" is not taken as a value: in "--play --headless" the fault is the
  // missing file, and in "--dump-frames 1..2 --mute" the missing folder.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"game.script"}, "game.script"},
      {{"--scale"}, "--scale"},
      {{"--scale", "0"}, "0"},
      {{"--scale", "-2"}, "-2"},
      {{"--scale", "2.5"}, "2.5"},
      {{"--scale", "x"}, "x"},
      {{"--scale", "3", "--scale", "4"}, "twice"},
      {{"--scale", "99999999999999"}, "99999999999999"},
      {{"--play"}, "--play"},
      {{"--play", "--headless"}, "--play"},
      {{"--play="}, "--play"},
      {{"--play", "a", "--play", "b"}, "twice"},
      {{"--mute=yes"}, "--mute"},
      {{"--headless"}, "--play"},
      {{"--headless", "--play", "s", "--record", "r"}, "--record"},
      {{"--dump-screen", "a.png"}, "--headless"},
      {{"--play", "s", "--dump-state", "a.json"}, "--headless"},
      {{"--headless", "--play", "s", "--dump-screen"}, "--dump-screen"},
      {{"--headless", "--play", "s", "--dump-frames", "1..2"}, "folder"},
      {{"--headless", "--play", "s", "--dump-frames", "1..2", "--mute"}, "folder"},
      {{"--headless", "--play", "s", "--dump-frames", "2..1", "d"}, "2..1"},
      {{"--headless", "--play", "s", "--dump-frames", "1..2", "d", "--dump-frames", "3..4", "e"},
       "twice"},
      {{"--play", "s", "--dump-frames", "1..2", "d"}, "--headless"},
  };
  for (const Case& c : cases) {
    const std::string shown = testing::PrintToString(c.args);
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << shown;
    // The message carries no line end of its own, so it stays one line even where it quotes the
    // user's word.
    EXPECT_EQ(error.find('\n'), std::string::npos) << shown << ": " << error;
    EXPECT_NE(error.find(c.mention), std::string::npos) << shown << ": " << error;
  }
}

// The messages word for word, and which one wins when a command line has more than one fault.
TEST(CommandLine, SaysExactlyWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Where two rules are broken, the expected text fixes the order of the checks. "--record r
  // --headless" lacks --play and also mixes recording with a headless run, and the missing --play
  // is reported. With --dump-screen before --dump-frames the latter is still named first, so the
  // order of the words does not decide it.
  const Case cases[] = {
      {{"--bogus=3"}, "unknown option --bogus=3 (see --help)"},
      {{"-h=x"}, "unknown option -h=x (see --help)"},
      {{""}, "unexpected argument \"\" (see --help)"},
      {{"--help=x"}, "--help takes no value"},
      // A value to a switch is refused before the switch is found twice.
      {{"--mute", "--mute=1"}, "--mute takes no value"},
      // Both spellings of one option count as one.
      {{"--help", "-h"}, "-h is given twice"},
      // An option given twice is refused before its value is read.
      {{"--scale", "3", "--scale=x"}, "--scale is given twice"},
      {{"--play", "a", "--play="}, "--play is given twice"},
      {{"--scale="}, "--scale needs a value"},
      {{"--scale", "--mute"}, "--scale needs a value"},
      {{"--play", ""}, "--play needs a value"},
      {{"--scale", "101"}, "--scale needs a whole number from 1 to 100, not \"101\""},
      {{"--scale", "+3"}, "--scale needs a whole number from 1 to 100, not \"+3\""},
      {{"--dump-frames", "0..3", "d"},
       "--dump-frames needs a range FIRST..LAST of frames from 1 to 999999, FIRST not above LAST, "
       "not \"0..3\""},
      {{"--dump-frames=1..2"}, "--dump-frames needs a folder after the range"},
      {{"--dump-frames", "1..2", ""}, "--dump-frames needs a folder after the range"},
      {{"--dump-frames", "--mute"}, "--dump-frames needs a value"},
      // A language is a catalogue's code exactly: no locale name, no other case.
      {{"--language", "de"}, "--language needs one of fi, en, not \"de\""},
      {{"--language=en_GB"}, "--language needs one of fi, en, not \"en_GB\""},
      {{"--language", "EN"}, "--language needs one of fi, en, not \"EN\""},
      {{"--language"}, "--language needs a value"},
      {{"--fill", "stretch"}, "--fill needs one of whole, sharp, not \"stretch\""},
      {{"--palette=Contrast"},
       "--palette needs one of standard, red-green, contrast, not \"Contrast\""},
      // Every word is read before help, version or the checks between options count.
      {{"--version", "--bogus"}, "unknown option --bogus (see --help)"},
      {{"--headless", "--bogus"}, "unknown option --bogus (see --help)"},
      // The checks between options, in their order.
      {{"--record", "r", "--headless"}, "--headless needs --play FILE"},
      {{"--headless", "--play", "s", "--record", "r"},
       "--record needs the window; it cannot be used with --headless"},
      {{"--dump-screen", "a.png", "--dump-frames", "1..2", "d"}, "--dump-frames needs --headless"},
      {{"--dump-screen", "a.png", "--dump-state", "b.json"}, "--dump-screen needs --headless"},
      {{"--dump-state", "a.json"}, "--dump-state needs --headless"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error)) << testing::PrintToString(c.args);
    EXPECT_EQ(error, c.error) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, FrameRanges) {
  struct Case {
    const char* text;
    // Zero can stand for a refusal because frames count from 1.
    int first, last;  // 0, 0: refused
  };
  // Leading zeros are read as decimal, so "007..8" gives 7 and 8. Signs, blanks and a third dot
  // are refused, and 1000000 is one past the highest frame.
  const Case cases[] = {
      {"1..1", 1, 1},   {"5..10", 5, 10},     {"1..999999", 1, 999999},
      {"007..8", 7, 8}, {"", 0, 0},           {"..", 0, 0},
      {"1..", 0, 0},    {"..5", 0, 0},        {"0..5", 0, 0},
      {"5..4", 0, 0},   {"1..1000000", 0, 0}, {"-1..3", 0, 0},
      {"+1..3", 0, 0},  {" 1..3", 0, 0},      {"1..3 ", 0, 0},
      {"1...3", 0, 0},  {"1.5", 0, 0},        {"1-3", 0, 0},
      {"a..b", 0, 0},   {"2..3..4", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<FrameRange> r = ParseFrameRange(c.text);
    if (c.first == 0) {
      EXPECT_FALSE(r) << '"' << c.text << '"';
    } else {
      ASSERT_TRUE(r) << '"' << c.text << '"';
      EXPECT_EQ(r->first, c.first) << c.text;
      EXPECT_EQ(r->last, c.last) << c.text;
    }
  }
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = HelpText();
  for (const char* option : {"--fullscreen", "--scale N", "--mute", "--record FILE", "--play FILE",
                             "--headless", "--dump-screen OUT.png", "--dump-state OUT.json",
                             "--dump-frames A..B DIR", "--help", "--version"}) {
    // The spaces are part of the search: two before the option, as in the list's indent, and one
    // after it, so that a longer spelling does not match.
    EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
  }
}

// Every line of the list of options, the help's further lines too, has its text in one column.
TEST(CommandLine, HelpTextsStartInOneColumn) {
  std::istringstream help(HelpText());
  std::string line;
  // The empty body is intended: this skips everything up to and including the first blank line,
  // leaving the stream at the first option.
  while (std::getline(help, line) && !line.empty()) {
  }
  int lines = 0;
  while (std::getline(help, line) && !line.empty()) {
    ++lines;
    // Stops the test on a short line before index 26 is read. Indexes 2 to 23 hold the option, 24
    // and 25 the gap, and the text starts at 26. "--dump-frames A..B DIR" is 22 characters long
    // and just fills its part.
    ASSERT_GT(line.size(), 26u) << line;
    EXPECT_EQ(line.substr(0, 2), "  ") << line;
    EXPECT_EQ(line.substr(24, 2), "  ") << line;
    EXPECT_NE(line[26], ' ') << line;
  }
  // Without this the test would pass on a help text with no list after the first blank line, as
  // the loop would check nothing.
  EXPECT_GT(lines, 1);
}

}  // namespace
}  // namespace hk
