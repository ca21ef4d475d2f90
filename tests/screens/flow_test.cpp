// Program start, the pre-menu reset and the dispatcher over the real screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/errors/error_report.hpp"
#include "platform/keys/keys.hpp"
#include "program/dispatcher.hpp"
#include "scores/high_scores.hpp"
#include "screens/screens.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/screen_text.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using test::TestRig;
using test::TextIs;

// Drives the program from its start to the screen where the queued input runs out, without a
// window. Most cases queue keys in the rig's backend, call runProgram and look at the screen it
// was waiting in, the picture and taxi.top; programStart and preMenuReset are also called alone on
// a state filled with other values. The score table is read on the way to the menu, so the fixture
// puts one in place before each of its cases, and a case that needs another overwrites it before
// the run.
class FlowInTempDir : public test::InScratchFolder {
 protected:
  void SetUp() override {
    // The base must go first, so that the table is written into the scratch folder.
    InScratchFolder::SetUp();
    // All scores are above the 0 money of a new program, so no name is asked for and the run goes
    // straight to the menu.
    WriteTable("\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n");
  }
  static void WriteTable(const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program opens it.
    std::ofstream(HighScoreFileName, std::ios::binary) << bytes;
  }
  static std::string ReadTable() {
    std::ifstream in(HighScoreFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(ProgramStart, SetsTheStartingFieldsOnAFreshRecord) {
  TestRig rig;
  GameState g;
  // Values that differ from the starting ones, so that a field the start forgets to reset is
  // noticed.
  g.money = 12;
  g.taxiX = 5;
  g.menuCursor = 4;
  g.highScores.entries[0].score = 3;
  rig.s.screen.FillBox(0, 0, 639, 479, 4);
  rig.s.screen.SetTextColour(2);
  programStart(g, rig.s);
  EXPECT_EQ(g.detail, 3);
  EXPECT_EQ(g.level, 1);
  EXPECT_EQ(g.password.view(), "mopel01");
  EXPECT_EQ(g.slowdown, 0);
  EXPECT_EQ(g.money, 0);
  EXPECT_EQ(g.taxiX, 0);
  EXPECT_EQ(g.menuCursor, 0);
  EXPECT_EQ(g.settingsCursor, 0);
  EXPECT_EQ(g.highScores.entries[0].score, 0);
  EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
  EXPECT_EQ(rig.s.screen.CurrentColour(), 15);
}

TEST(PreMenuReset, SeedsFromTheClockAndResetsTheHazards) {
  // From 0 to just under 86400, the number of seconds in a day.
  for (double clock : {0.0, 1.0, 43210.5, 86399.9}) {
    SCOPED_TRACE(clock);
    TestRig rig;
    rig.backend.clock = clock;
    GameState g;
    g.menuCursor = 3;
    g.meterTick = 77;
    g.arcEnd = 2;
    g.sweepPos = 9;
    g.box2InsetX = 1;
    g.boxInsetX = 4;
    g.chaserX = 33;  // only a crash resets the chaser
    g.level = 7;
    rig.s.screen.SetTextColour(4);
    rig.s.screen.FillBox(0, 0, 639, 479, 4);
    preMenuReset(g, rig.s);

    RandomNumbers expected;
    // A second generator with the same seed predicts the draws. Their order matters: the first
    // number is for ball A, the second for ball B.
    expected.SeedRandom(static_cast<float>(clock));
    EXPECT_EQ(g.ballAX, static_cast<float>(Floor(500 * expected.Random())));
    EXPECT_EQ(g.ballBX, static_cast<float>(Floor(500 * expected.Random())));
    // Equal states show that the reset draws exactly two numbers; one more or one fewer would
    // shift all later random numbers.
    EXPECT_EQ(rig.s.random.state(), expected.state());
    EXPECT_EQ(g.ballAY, 50);
    EXPECT_EQ(g.ballBY, 50);
    EXPECT_EQ(g.arcStart, 1.5f);
    EXPECT_EQ(g.arcEnd, 0);
    EXPECT_EQ(g.sweepPos, 0);
    EXPECT_EQ(g.meterTick, 0);
    EXPECT_EQ(g.walkerAX, 210);
    EXPECT_EQ(g.walkerAY, 250);
    EXPECT_EQ(g.walkerBX, 100);
    EXPECT_EQ(g.walkerBY, 300);
    EXPECT_EQ(g.menuCursor, 1);
    EXPECT_EQ(g.boxInsetX, 0);
    EXPECT_EQ(g.boxInsetY, 0);
    EXPECT_EQ(g.box2InsetX, 630);
    EXPECT_EQ(g.box2InsetY, 0);
    EXPECT_EQ(g.chaserX, 33);
    EXPECT_EQ(g.level, 7);
    EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
    EXPECT_EQ(rig.s.screen.CurrentColour(), 15);
  }
}

TEST(PreMenuReset, SeedZeroGivesBallsAtZeroAndFifteen) {
  // The first number after seed 0 is 0; the second is 67387907 / 2^31.
  TestRig rig;
  GameState g;
  preMenuReset(g, rig.s);
  EXPECT_EQ(g.ballAX, 0);
  // 67387907 / 2^31 is about 0.03138; times 500 that is 15.69, and Floor gives 15. This relies on
  // the rig's clock starting at 0.
  EXPECT_EQ(g.ballBX, 15);
}

TEST_F(FlowInTempDir, StartReachesTheMenuWithTheStoredTable) {
  TestRig rig;
  GameState g;
  // No keys are queued, so the run ends at the first screen that asks for one.
  const ProgramEnd end = runProgram(g, rig.s);
  EXPECT_EQ(end.waiting, ScreenId::MainMenu);
  const Screen& sc = rig.s.screen;
  EXPECT_TRUE(TextIs(sc, 10, 28, "> Aloita peli", 4));
  EXPECT_TRUE(TextIs(sc, 16, 30, "Rata:     1 ", 14));
  EXPECT_TRUE(TextIs(sc, 18, 26, "Salasana:     mopel01", 4));
  EXPECT_TRUE(TextIs(sc, 21, 23, "Ville", 14));
  EXPECT_TRUE(TextIs(sc, 22, 43, " 25.5 mk", 14));
  EXPECT_EQ(g.menuCursor, 1);
  EXPECT_EQ(g.taxisLeft, 5);
}

TEST_F(FlowInTempDir, MissingFileStopsBeforeTheMenu) {
  // SetUp has already written the table, so it has to be taken away again.
  fs::remove(HighScoreFileName);
  TestRig rig;
  GameState g;
  try {
    runProgram(g, rig.s);
    ADD_FAILURE() << "no error report";
  } catch (const ErrorReport& e) {
    EXPECT_EQ(e.number(), ErrorFileNotFound);
  }
}

TEST_F(FlowInTempDir, NegativeScoreAsksForANameBeforeTheMenu) {
  // The program starts with money 0, which beats neither 5 nor 3 but does beat -1, so rank 3 asks
  // for a name although no game was played.
  WriteTable("\"A\",5,\"B\",3,\"C\",-1\r\n");
  TestRig rig;
  rig.backend.text("Alku\r");
  GameState g;
  EXPECT_EQ(runProgram(g, rig.s).waiting, ScreenId::MainMenu);
  EXPECT_EQ(ReadTable(), "\"A\",5,\"B\",3,\"Alku\",0\r\n");
  // The three ranks stand on rows 21 to 23.
  EXPECT_TRUE(TextIs(rig.s.screen, 23, 23, "Alku", 14));
}

TEST_F(FlowInTempDir, MenuRoundTripsKeepTheCursor) {
  struct Case {
    const char* name;
    // The cursor starts at 1, so one press down gives item 2.
    int downs;         // to the item
    const char* keys;  // what the opened screen gets, then the menu waits
    float cursor;
  };
  const Case cases[] = {
      {"settings", 1, " ", 2},
      {"story", 2, " ", 3},
      {"password", 3, "\r", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    for (int i = 0; i < c.downs; ++i) rig.backend.extended(ScanDown);
    rig.backend.key(' ');
    rig.backend.text(c.keys);
    GameState g;
    EXPECT_EQ(runProgram(g, rig.s).waiting, ScreenId::MainMenu);
    // The reset before the menu would set the cursor to 1, so coming back from these screens must
    // not pass through it.
    EXPECT_EQ(g.menuCursor, c.cursor);
    // Item 1 is on row 10, so the marker of cursor 4 is on row 13.
    EXPECT_TRUE(TextIs(rig.s.screen, 9 + static_cast<int>(c.cursor), 28, "> ", 4));
  }
}

// The front end hears what each screen waits for: what it was told at the poll where the input
// ended in that screen.
TEST_F(FlowInTempDir, EveryScreenThatWaitsSaysWhatItAwaits) {
  struct Case {
    const char* name;
    const char* table;  // taxi.top
    // -1 leaves out the Space as well, for a run that must stop in the menu or before it; 0 opens
    // the first item.
    int downs;          // in the main menu, before Space
    const char* keys;   // then
    ScreenId waiting;
    Awaiting awaiting;
  };
  const char* const scores = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n";
  const Case cases[] = {
      {"main menu", scores, -1, "", ScreenId::MainMenu, Awaiting::Choice},
      {"settings", scores, 1, "", ScreenId::Settings, Awaiting::Choice},
      {"story", scores, 2, "", ScreenId::Story, Awaiting::GoOn},
      {"password", scores, 3, "mo", ScreenId::PasswordEntry, Awaiting::Line},
      {"password typed, menu again", scores, 3, "x\r", ScreenId::MainMenu, Awaiting::Choice},
      {"level intro", scores, 0, "", ScreenId::LevelStart, Awaiting::GoOn},
      {"flight", scores, 0, " ", ScreenId::PlayNewLevel, Awaiting::Flight},
      {"name entry", "\"A\",5,\"B\",3,\"C\",-1\r\n", -1, "Al", ScreenId::CheckHighScores,
       Awaiting::Line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because the name entry needs a negative score to appear before
    // the menu.
    WriteTable(c.table);
    TestRig rig;
    for (int i = 0; i < c.downs; ++i) rig.backend.extended(ScanDown);
    if (c.downs >= 0) rig.backend.key(' ');
    rig.backend.text(c.keys);
    GameState g;
    EXPECT_EQ(runProgram(g, rig.s).waiting, c.waiting);
    EXPECT_EQ(rig.backend.awaitedAtLastPoll, c.awaiting);
  }
  // These two are called directly, not through the dispatcher. With no input they return Stopped,
  // after having said what they wait for.
  for (auto* screen : {&showGameOver, &showCompletion}) {
    TestRig rig;
    GameState g;
    EXPECT_EQ(screen(g, rig.s), ScreenId::Stopped);
    EXPECT_EQ(rig.backend.awaitedAtLastPoll, Awaiting::GoOn);
  }
}

TEST_F(FlowInTempDir, EndingTheProgram) {
  struct Case {
    const char* name;
    bool viaSettings;
    // Ending from the main menu leaves a black screen, while q in the settings leaves the picture
    // standing.
    bool clearedFirst;
  };
  for (const Case& c : {Case{"Lopetus", false, true}, Case{"q in the settings", true, false}}) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    if (c.viaSettings) {
      rig.backend.extended(ScanDown);
      rig.backend.key(' ');
      rig.backend.key('q');
    } else {
      // One press up from the first item wraps round to the last, which ends the program.
      rig.backend.extended(ScanUp);
      rig.backend.key(' ');
    }
    rig.backend.key('x');  // never taken
    GameState g;
    EXPECT_EQ(runProgram(g, rig.s).waiting, ScreenId::EndProgram);
    // The 'x' is still queued, so the program asked for no key after the one that ended it.
    EXPECT_EQ(rig.backend.items.size(), 1u);
    EXPECT_EQ(test::ScreenIsBlack(rig.s.screen), c.clearedFirst);
  }
}

}  // namespace
}  // namespace hk
