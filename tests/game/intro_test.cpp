// The level intro, the level start after the last level, and the crash sequence.
#include "game/intro.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/keys.hpp"
#include "play_support.hpp"
#include "support/screen_text.hpp"

namespace hk::test {
namespace {

// Both texts are printed on scratch surfaces and compared cell by cell, so position, colour and
// glyphs must all match. A text cell is 8 by 16 pixels: row 12 covers y 176 to 191 and row 14
// covers y 208 to 223.
void ExpectIntro(const Screen& sc, const std::string& level, const char* password) {
  const std::string rata = "RATA " + level + " ";
  auto title = Printed(12, 32, 15, rata);
  auto pass = Printed(14, 22, 4, std::string("Salasana:        ") + password);
  EXPECT_TRUE(SameCells(sc, *title, 12, 32, static_cast<int>(rata.size())));
  // 17 cells for the label with its padding, then 7 for the password.
  EXPECT_TRUE(SameCells(sc, *pass, 14, 22, 17 + 7));
  // Nothing else on the screen.
  EXPECT_EQ(NonBackground(sc, 0, 0, 639, 11 * 16 - 1).size(), 0u);
  // Row 13, the gap between the two texts.
  EXPECT_EQ(NonBackground(sc, 0, 12 * 16, 639, 13 * 16 - 1).size(), 0u);
  EXPECT_EQ(NonBackground(sc, 0, 14 * 16, 639, 479).size(), 0u);
}

// The queued 'x' must not end the wait. The queue then runs dry, which gives Stopped and leaves
// the intro on the screen to be looked at.
TEST(LevelStart, ShowsTheLevelAndItsPasswordUntilTheInputEnds) {
  struct Case {
    float level;
    const char* number;
    const char* password;
  };
  for (const Case& c :
       {Case{1, "1", "mopel01"}, Case{3, "3", "lounu03"}, Case{25, "25", "parsu25"}}) {
    SCOPED_TRACE(c.number);
    TestRig rig;
    GameState g;
    g.level = c.level;
    // Nonzero, so that the zeros expected below can only come from the level start.
    g.boxInsetX = 40;
    g.boxInsetY = 30;
    rig.backend.key('x');
    EXPECT_EQ(runLevelStart(g, rig.s), ScreenId::Stopped);
    ExpectIntro(rig.s.screen, c.number, c.password);
    EXPECT_EQ(g.password, c.password);
    EXPECT_EQ(g.boxInsetX, 0.0f);
    EXPECT_EQ(g.boxInsetY, 0.0f);
    EXPECT_EQ(g.level, c.level);
  }
}

// Keys before the space are swallowed and the screen is cleared on leaving, while whatever was
// queued after the space stays for the next reader.
TEST(LevelStart, OnlySpaceEndsTheWait) {
  TestRig rig;
  GameState g;
  g.level = 2;
  rig.backend.key('q');
  rig.backend.extended(ScanUp);
  rig.backend.key('Q');
  rig.backend.key(' ');
  rig.backend.key('z');  // left for play
  EXPECT_EQ(runLevelStart(g, rig.s), ScreenId::PlayNewLevel);
  EXPECT_TRUE(ScreenIsBlack(rig.s.screen));
  ASSERT_EQ(rig.backend.items.size(), 1u);
  EXPECT_EQ(rig.backend.items.front().character, 'z');
  EXPECT_EQ(g.password, "varik02");
}

TEST(LevelStart, AfterTheLastLevelComesTheCompletion) {
  TestRig rig;
  GameState g;
  // One past level 25, the last. The meter is still banked, 100 + 17.5 = 117.5, and the game goes
  // back to level 1 with that level's password.
  g.level = 26;
  g.password = Password("parsu25");
  g.money = 100;
  g.meter = 17.5f;
  rig.backend.key(' ');
  EXPECT_EQ(runLevelStart(g, rig.s), ScreenId::Completion);
  EXPECT_EQ(g.level, 1.0f);
  EXPECT_EQ(g.password, "mopel01");
  EXPECT_EQ(g.money, 117.5f);
  EXPECT_EQ(rig.backend.items.size(), 1u) << "no key is taken";
  EXPECT_TRUE(ScreenIsBlack(rig.s.screen));
}

// Every field set to a value that no reset gives it.
GameState Scrambled() {
  GameState g;
  // Steps of 1 from 1.25 keep the fraction at .25, so each field gets its own value and none
  // equals a whole-number reset.
  float v = 1.25f;
#define HK_SCRAMBLE(name) \
  g.name = v;             \
  v = v + 1;
  HK_GAME_STATE_FLOATS(HK_SCRAMBLE)
#undef HK_SCRAMBLE
  g.level = 4;
  // Set after the macro, which also wrote to these floats: the crash needs a real level to look up
  // and a known taxi count to take one from.
  g.taxisLeft = 3;
  g.password = Password("xxxxxxx");
  return g;
}

TEST(Crash, ResetsTheTaxiAndHazardsAndLeavesTheRest) {
  TestRig rig;
  const GameState before = Scrambled();
  GameState g = before;
  // Painted all over, so that a black screen at the end proves the clearing.
  rig.s.screen.FillBox(0, 0, 639, 479, 6);
  rig.backend.key(' ');
  EXPECT_EQ(runCrash(g, rig.s), ScreenId::PlayResume);
  EXPECT_TRUE(ScreenIsBlack(rig.s.screen));

  const std::vector<std::pair<std::string, float>> resets = {
      {"taxisLeft", 2},    {"taxiX", 300},         {"taxiY", 100},    {"velY", 0},
      {"velX", 0},         {"passengerAboard", 0}, {"sweepPos", 0},   {"gearDown", 0},
      {"walkerAX", 210},   {"walkerAY", 250},      {"walkerBX", 100}, {"walkerBY", 300},
      {"chaserX", 0},      {"chaserY", 0},         {"boxInsetX", 0},  {"boxInsetY", 0},
      {"box2InsetX", 630}, {"box2InsetY", 0}};
  // Null means the field is not in the list and must keep its scrambled value.
  auto reset = [&](const std::string& name) -> const float* {
    for (const auto& r : resets)
      if (r.first == name) return &r.second;
    return nullptr;
  };
// Expanded for each float field of the state, so a field added to that list is checked as left
// alone until it gets an entry in resets.
#define HK_CHECK(name)                                           \
  if (const float* want = reset(#name)) {                        \
    EXPECT_EQ(g.name, *want) << #name;                           \
  } else {                                                       \
    EXPECT_EQ(g.name, before.name) << #name << " is left alone"; \
  }
  HK_GAME_STATE_FLOATS(HK_CHECK)
#undef HK_CHECK
  EXPECT_EQ(g.password, "peton04");
}

// With no taxis left the crash still goes through the intro; it is the next playFrame that sees
// the zero and ends the game.
TEST(Crash, TheLastTaxiStillShowsTheIntro) {
  TestRig rig;
  GameState g = LevelStarted(9);
  g.taxisLeft = 1;
  EXPECT_EQ(runCrash(g, rig.s), ScreenId::Stopped);
  EXPECT_EQ(g.taxisLeft, 0.0f);
  ExpectIntro(rig.s.screen, "9", "halvo09");
}

TEST(Crash, ASpaceAlreadyQueuedPassesAtOnce) {
  TestRig rig;
  GameState g = LevelStarted(5);
  rig.backend.key(' ');
  EXPECT_EQ(runCrash(g, rig.s), ScreenId::PlayResume);
  // The first poll already takes the space.
  EXPECT_EQ(rig.backend.polls, 1);
  EXPECT_EQ(g.taxisLeft, 4.0f);
}

}  // namespace
}  // namespace hk::test
