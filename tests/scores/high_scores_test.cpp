// The high-score check, its name entry and the file taxi.top, each case in a fresh directory.
#include "scores/high_scores.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors/error_report.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/screen_text.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using test::TestRig;
using test::TextIs;

// Runs the high-score check, save and load against a real taxi.top and compares the file byte for
// byte. A case writes the raw bytes, queues all its typing in the rig's backend, sets the money
// and calls checkHighScores, which takes the typing from that queue; the file, the table in memory
// and the input left over are then examined. The file is named by a relative path, so these cases
// depend on the scratch folder being the current directory while they run.
class InTempDir : public test::InScratchFolder {
 protected:
  // Binary mode keeps \r\n and byte 26 as given. Opening truncates, so a second call replaces the
  // file instead of adding to it.
  static void WriteFile(const std::string& bytes) {
    std::ofstream out(HighScoreFileName, std::ios::binary);
    out << bytes;
  }
  // A file that can't be opened reads as an empty string, so a missing file and an empty one look
  // the same here.
  static std::string ReadFile() {
    std::ifstream in(HighScoreFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The order of a directory listing is unspecified. That does no harm while callers compare with
  // a single name, which also shows that no temporary file was left beside taxi.top.
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) names.push_back(e.path().filename());
    return names;
  }
};

// A check after a game: the file before, the money, the lines typed at each name entry.
struct CheckCase {
  const char* name;
  std::string before;
  // Expected to be 0 after a name is stored, and unchanged when no name was asked for.
  float money;
  std::vector<std::string> typed;  // one per expected name entry
  std::string after;               // the file afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// next to the one InTempDir already inherits.
class HighScoreCheck : public InTempDir, public testing::WithParamInterface<CheckCase> {};

TEST_P(HighScoreCheck, AsksForTheExpectedNamesAndStoresThem) {
  const CheckCase& c = GetParam();
  WriteFile(c.before);
  TestRig rig;
  GameState g;
  g.money = c.money;
  for (const std::string& line : c.typed) {
    // All typing is queued before the call, because the check reads names while it runs and
    // nothing can be added in between.
    rig.backend.text(line);
    rig.backend.key('\r');
  }
  rig.backend.key('x');  // a key left over shows that no further name was asked for
  EXPECT_EQ(checkHighScores(g, rig.s), ScreenId::PreMenuReset);
  // Exactly the 'x' remains: one name entry too many would have taken it, and one too few would
  // have left a typed line in front of it.
  EXPECT_EQ(rig.backend.items.size(), 1u);
  EXPECT_EQ(ReadFile(), c.after);
  EXPECT_EQ(g.money, c.typed.empty() ? c.money : 0);
  // The table in memory is the one the file holds now.
  TestRig again;
  GameState h;
  // Loaded through a second rig and a fresh state, so the values can come from nowhere but the
  // file.
  loadHighScores(h, again.s.file);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.highScores.entries[i].name.view(), h.highScores.entries[i].name.view());
    EXPECT_EQ(g.highScores.entries[i].score, h.highScores.entries[i].score);
  }
  EXPECT_EQ(DirEntries(), std::vector<std::string>{HighScoreFileName});
}

const std::string Table = "\"A\",30,\"B\",20,\"C\",10\r\n";

// A rank is earned by strictly more money than its score, tested from rank 1 down. Money 30 passes
// the equal 30 and takes rank 2 from 20; in the unsorted table 20 beats the 10 at rank 1 although
// 50 stands below. The check repeats with the cleared money: against 5, -1, -2, money 0 takes rank
// 2 and pushes -1 to rank 3, then 0 beats that -1 as well, and the third pass finds nothing below
// 0. Hence two names from one call.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreCheck,
    testing::Values(
        CheckCase{"rank1", Table, 40, {"Uusi"}, "\"Uusi\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{"rank2", Table, 25, {"Uusi"}, "\"A\",30,\"Uusi\",25,\"B\",20\r\n"},
        CheckCase{"rank3", Table, 15.5f, {"Uusi"}, "\"A\",30,\"B\",20,\"Uusi\",15.5\r\n"},
        CheckCase{"equalToFirstGoesOn", Table, 30, {"Uusi"}, "\"A\",30,\"Uusi\",30,\"B\",20\r\n"},
        CheckCase{"equalToLastEarnsNothing", Table, 10, {}, Table},
        CheckCase{"zeroAtStartEarnsNothing", Table, 0, {}, Table},
        CheckCase{"unsortedTestedInRankOrder",
                  "\"A\",10,\"B\",50,\"C\",30\r\n",
                  20,
                  {"Uusi"},
                  "\"Uusi\",20,\"A\",10,\"B\",50\r\n"},
        CheckCase{"negativeScoresAskAgain",
                  "\"A\",5,\"B\",-1,\"C\",-2\r\n",
                  0,
                  {"Eka", "Toka"},
                  "\"A\",5,\"Eka\",0,\"Toka\",0\r\n"},
        CheckCase{"emptyName", Table, 40, {""}, "\"\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{"leadingBlanksSkipped",
                  Table,
                  40,
                  {"   Matti  "},
                  "\"Matti  \",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{
            "commaEndsTheName", Table, 40, {"Matti, Teppo"}, "\"Matti\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{"quotedNameKeepsItsComma",
                  Table,
                  40,
                  {"\"Matti, Teppo\" ja muut"},
                  "\"Matti, Teppo\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{
            "quoteInsideRemoved", Table, 40, {"Ma\"tti"}, "\"Matti\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{
            "byte26Removed", Table, 40, {"Ma\x1att\x1ai"}, "\"Matti\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{"codePageBytesKept",
                  Table,
                  40,
                  {"P\x84\x84sky"},
                  "\"P\x84\x84sky\",40,\"A\",30,\"B\",20\r\n"},
        CheckCase{"oldFileWithMoreLinesBecomesOneLine",
                  "  \"A\" ,30,\"B\",20,\"C\",10,\"D\",5\r\nroskaa\r\n",
                  12,
                  {"Uusi"},
                  "\"A\",30,\"B\",20,\"Uusi\",12\r\n"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(InTempDir, NameEntryScreen) {
  WriteFile(Table);
  TestRig rig;
  GameState g;
  g.money = 25;
  rig.s.screen.InitScreen();
  // Covers the whole screen with a colour, so that anything the name entry fails to clear shows up
  // in the rows tested below.
  rig.s.screen.FillBox(0, 0, 639, 479, 6);
  rig.backend.text("Matti");
  rig.backend.key('\r');
  EXPECT_EQ(checkHighScores(g, rig.s), ScreenId::PreMenuReset);
  const Screen& sc = rig.s.screen;
  EXPECT_TRUE(TextIs(sc, 5, 29, "HOLVIKIITURI", 14));
  EXPECT_TRUE(TextIs(sc, 8, 20, "P\x84\x84sit listoille!!!", 1));
  EXPECT_TRUE(TextIs(sc, 10, 20, "Anna nimesi? Matti", 15));
  // Column 20 counts from 1, so 19 blanks come before the question. Comparing the whole row also
  // shows that nothing is left after the typed name.
  EXPECT_EQ(test::RowText(sc, 10), std::string(19, ' ') + "Anna nimesi? Matti");
  // Neither the money nor the table is shown, and the old picture is gone.
  for (int row : {1, 9, 11, 12, 21, 30}) EXPECT_EQ(test::RowText(sc, row), "") << row;
  // 25 is not more than 30 but is more than 20.
  EXPECT_EQ(g.newRank, 2);
}

TEST_F(InTempDir, InputEndingAtTheNameLeavesTheFile) {
  WriteFile(Table);
  TestRig rig;
  GameState g;
  g.money = 99;
  // No Enter follows, so the input runs out in the middle of the name. Money and file must then be
  // as before: nothing is stored until the line is complete.
  rig.backend.text("Mat");
  EXPECT_EQ(checkHighScores(g, rig.s), ScreenId::Stopped);
  EXPECT_EQ(ReadFile(), Table);
  EXPECT_EQ(g.money, 99);
}

TEST_F(InTempDir, ExampleTableIsThirtyFiveBytes) {
  HighScoreTable table;
  table.entries[0] = {PlayerName(std::string_view("Eka")), 250};
  table.entries[1] = {PlayerName(std::string_view("Toka")), 40.5f};
  table.entries[2] = {PlayerName(std::string_view("Kolmas")), 15};
  SequentialFile file;
  saveHighScores(table, file);
  const std::string bytes = ReadFile();
  EXPECT_EQ(bytes, "\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n");
  // 10 bytes for "Eka",250, with its commas, 12 for "Toka",40.5, then 11 for "Kolmas",15 and 2 for
  // the line end.
  EXPECT_EQ(bytes.size(), 35u);

  GameState g;
  loadHighScores(g, file);
  EXPECT_EQ(g.highScores.entries[1].name.view(), "Toka");
  EXPECT_EQ(g.highScores.entries[1].score, 40.5f);
  EXPECT_EQ(g.highScores.entries[2].name.view(), "Kolmas");
  EXPECT_EQ(g.highScores.entries[2].score, 15);
}

TEST_F(InTempDir, FractionsAndNegativesWrittenPlain) {
  HighScoreTable table;
  table.entries[0] = {PlayerName(std::string_view("a,b")), 0.5f};
  table.entries[1] = {PlayerName(), -3};
  table.entries[2] = {PlayerName(std::string_view(" c ")), 0};
  SequentialFile file;
  saveHighScores(table, file);
  // A fraction below one has no leading zero, and quotes protect the comma and the outer blanks of
  // a name, so all three names read back unchanged.
  EXPECT_EQ(ReadFile(), "\"a,b\",.5,\"\",-3,\" c \",0\r\n");
  GameState g;
  loadHighScores(g, file);
  EXPECT_EQ(g.highScores.entries[0].name.view(), "a,b");
  EXPECT_EQ(g.highScores.entries[0].score, 0.5f);
  EXPECT_EQ(g.highScores.entries[1].name.view(), "");
  EXPECT_EQ(g.highScores.entries[1].score, -3);
  EXPECT_EQ(g.highScores.entries[2].name.view(), " c ");
}

TEST_F(InTempDir, FailedWriteKeepsTheOldFile) {
  WriteFile(Table);
  // The complete new line would be 25 bytes, more than any of these limits. The table is written
  // once before the loop, since each failed pass must leave it as it was for the next.
  for (long limit : {0L, 5L, 20L}) {
    SCOPED_TRACE(limit);
    TestRig rig;
    GameState g;
    g.money = 40;
    rig.backend.text("Uusi\r");
    rig.s.file.SetWriteLimitForTesting(limit);
    EXPECT_THROW(checkHighScores(g, rig.s), ErrorReport);
    EXPECT_EQ(ReadFile(), Table);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{HighScoreFileName});
  }
}

// Files that the reader meets: the error number it stops with (0: read), and what it reads.
struct ReadCase {
  const char* name;
  // False means no file at all, which stops with a different error than an empty file does.
  bool present;
  std::string bytes;
  int error;
  // Three entries when the file can be read, none when an error is expected.
  std::vector<std::pair<std::string, float>> entries;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class HighScoreRead : public InTempDir, public testing::WithParamInterface<ReadCase> {};

TEST_P(HighScoreRead, ReadsOrStops) {
  const ReadCase& c = GetParam();
  if (c.present) WriteFile(c.bytes);
  GameState g;
  // A name from before the load, which the load must replace.
  g.highScores.entries[0].name = std::string_view("vanha");
  SequentialFile file;
  if (c.error != 0) {
    try {
      loadHighScores(g, file);
      ADD_FAILURE() << "no error report";
    } catch (const ErrorReport& e) {
      EXPECT_EQ(e.number(), c.error) << e.what();
      if (c.error == ErrorFileNotFound) {
        EXPECT_NE(std::string(e.what()).find("taxi.top"), std::string::npos);
      }
    }
    // Leaves before the comparison below, as an error case has no entries to compare with.
    return;
  }
  loadHighScores(g, file);
  // Fatal on purpose: the loop indexes three entries and would run past a shorter list.
  ASSERT_EQ(c.entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.highScores.entries[i].name.view(), c.entries[i].first) << i;
    EXPECT_EQ(g.highScores.entries[i].score, c.entries[i].second) << i;
  }
  // The reader must close the file after the sixth field even when more bytes follow it.
  EXPECT_FALSE(file.isOpen());
}

// Six fields are needed, and byte 26 ends the file: before the sixth field it means input past the
// end, after it the rest is never looked at. Text in place of a number reads as 0 instead of
// stopping. The literal with byte 26 is split in two because the digits of 10 would otherwise
// become part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Files, HighScoreRead,
    testing::Values(
        ReadCase{"missing", false, "", ErrorFileNotFound, {}},
        ReadCase{"empty", true, "", ErrorInputPastEnd, {}},
        ReadCase{"tooFewFields", true, "\"A\",30,\"B\",20,\"C\"\r\n", ErrorInputPastEnd, {}},
        ReadCase{"byte26BeforeSixthField",
                 true,
                 "\"A\",30,\"B\",20,\"C\",\x1a"
                 "10\r\n",
                 ErrorInputPastEnd,
                 {}},
        ReadCase{"notANumber",
                 true,
                 "\"A\",kolme,\"B\",20,\"C\",10\r\n",
                 0,
                 {{"A", 0}, {"B", 20}, {"C", 10}}},
        ReadCase{"leadingBlanks",
                 true,
                 "   \"A\",  30 ,  \"B\",20,   \"C\",   10\r\n",
                 0,
                 {{"A", 30}, {"B", 20}, {"C", 10}}},
        ReadCase{
            "noLineEnd", true, "\"A\",30,\"B\",20,\"C\",10", 0, {{"A", 30}, {"B", 20}, {"C", 10}}},
        ReadCase{"byte26AfterSixthField",
                 true,
                 "\"A\",30,\"B\",20,\"C\",10\x1a garbage",
                 0,
                 {{"A", 30}, {"B", 20}, {"C", 10}}},
        ReadCase{"unquotedNames",
                 true,
                 "A a,1.5,B,2,C,3E1\r\n",
                 0,
                 {{"A a", 1.5f}, {"B", 2}, {"C", 30}}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hk
