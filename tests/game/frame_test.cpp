// The frame loop: its order seen through pixels and fields, the physics in single precision,
// the meter, the keys, and how play ends.
#include "game/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/keys/keys.hpp"
#include "play_support.hpp"
#include "support/screen_text.hpp"

namespace hk::test {
namespace {

TEST(LevelStartValues, SetTheTaxiAndBankTheMeter) {
  GameState g;
  g.money = 12.5f;
  g.meter = 7.5f;
  g.gearDown = 1;
  g.meterTick = 3;
  g.velX = g.velY = 2;
  g.passengerAboard = 1;
  g.taxiX = g.taxiY = 5;
  g.facing = 2;
  g.armSwingStep = -0.01f;
  g.armSwing = 2.5f;
  g.passengerOffset = 33;
  g.flameColor = 6;
  g.thrustDir = 3;
  g.level = 4;
  g.taxisLeft = 2;
  applyLevelStartValues(g);
  EXPECT_EQ(g.money, 20.0f);
  EXPECT_EQ(g.meter, 20.0f);
  EXPECT_EQ(g.meterTick, 100.0f);
  EXPECT_EQ(g.gearDown, 0.0f);
  EXPECT_EQ(g.velX, 0.0f);
  EXPECT_EQ(g.velY, 0.0f);
  EXPECT_EQ(g.passengerAboard, 0.0f);
  EXPECT_EQ(g.passengerBaseX, 100.0f);
  EXPECT_EQ(g.passengerBaseY, 400.0f);
  EXPECT_EQ(g.taxiX, 300.0f);
  EXPECT_EQ(g.taxiY, 100.0f);
  EXPECT_EQ(g.facing, 1.0f);
  EXPECT_EQ(g.armSwingStep, 0.01f);
  EXPECT_EQ(g.liftThrust, 0.01f);
  EXPECT_EQ(g.sideThrust, 0.01f);
  // Carried over.
  EXPECT_EQ(g.armSwing, 2.5f);
  EXPECT_EQ(g.passengerOffset, 33.0f);
  EXPECT_EQ(g.flameColor, 6.0f);
  EXPECT_EQ(g.thrustDir, 3.0f);
  EXPECT_EQ(g.level, 4.0f);
  EXPECT_EQ(g.taxisLeft, 2.0f);
}

TEST(Frame, TheFirstFrameOfALevel) {
  PlayRig rig;
  GameState g = LevelStarted();
  ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
  const Screen& sc = rig.s.screen;

  EXPECT_TRUE(TextIs(sc, 1, 1, "Taksit: 5 ", 15));
  EXPECT_TRUE(TextIs(sc, 2, 1, "Rahaa : 0 mk   ", 15));
  EXPECT_TRUE(TextIs(sc, 2, 50, "Mittari: 20 mk   ", 15));
  EXPECT_TRUE(TextIs(sc, 1, 50, "- Hei taksi!!!   ", 15));

  EXPECT_EQ(g.meterTick, 99.0f);
  EXPECT_EQ(g.velY, 0.0001f);
  EXPECT_EQ(g.taxiY, 100.0f + 0.0001f);
  EXPECT_EQ(g.taxiX, 300.0f);
  EXPECT_EQ(g.flameColor, 1.0f);

  // The taxi at its new place, the border and pad, and the passenger standing on the pad.
  EXPECT_EQ(NonBackground(sc, 300, 100, 320, 105, 14).size(), 0u);
  EXPECT_EQ(sc.at(299, 100), 0);
  EXPECT_EQ(sc.at(10, 200), 4);
  EXPECT_EQ(sc.at(100, 420), 2);
  ASSERT_GE(g.passengerOffset, 10.0f);
  const int x = 100 + static_cast<int>(g.passengerOffset);
  for (int y = 392; y <= 400; ++y) EXPECT_EQ(sc.at(x, y), 15) << y;
  EXPECT_EQ(sc.at(x, 388), 15);

  EXPECT_EQ(rig.backend.presents, 1);
  EXPECT_EQ(rig.backend.frames, 1);
}

TEST(Frame, SpeechLineWithThePassengerAboard) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.passengerAboard = 1;
  ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
  EXPECT_TRUE(TextIs(rig.s.screen, 1, 50, "- Haluan Yl\x94s!   ", 15));
}

TEST(Frame, FreeFallIsExactInSinglePrecision) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.passengerOffset = 10;
  rig.backend.extended(ScanRight);  // one push to the right in the first frame
  float x = 300, y = 100, vx = 0, vy = 0;
  for (int frame = 1; frame <= 1500; ++frame) {
    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue) << frame;
    if (frame == 1) vx = vx + 0.01f;
    vy = vy + 0.0001f;
    y = y + vy;
    x = x + vx;
  }
  EXPECT_EQ(g.velY, vy);
  EXPECT_EQ(g.taxiY, y);
  EXPECT_EQ(g.velX, vx);
  EXPECT_EQ(g.taxiX, x);
}

TEST(Frame, MeterCountsDownToZeroAndStays) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.taxiY = 100000;  // far below the screen, where nothing touches it
  for (int frame = 1; frame <= 20200; ++frame) {
    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
    float expected;
    if (frame < 100)
      expected = 20;
    else
      expected = std::max(0.0f, 19.5f - 0.5f * static_cast<float>((frame - 100) / 500));
    ASSERT_EQ(g.meter, expected) << frame;
    if (frame == 100) {
      EXPECT_TRUE(TextIs(rig.s.screen, 2, 50, "Mittari: 19.5 mk   ", 15));
    }
  }
  EXPECT_TRUE(TextIs(rig.s.screen, 2, 50, "Mittari: 0 mk   ", 15));
}

struct KeyCase {
  const char* name;
  char key;           // 0 for an arrow
  std::uint8_t scan;  // arrow scan code, or 0 for no key at all
  float gear;
  float dvx, dvy;  // thrust added
  float facing, thrust, gearAfter;
};

TEST(Frame, KeysActInTheirOrder) {
  const KeyCase cases[] = {
      {"no key", 0, 0, 0, 0, 0, 2, 0, 0},
      {"up", 0, ScanUp, 0, 0, -0.01f, 2, 1, 0},
      {"up, gear down, no pad", 0, ScanUp, 1, 0, -0.01f, 2, 1, 1},
      {"down", 0, ScanDown, 0, 0, 0.01f, 2, 2, 0},
      {"left", 0, ScanLeft, 0, -0.01f, 0, 1, 3, 0},
      {"right", 0, ScanRight, 0, 0.01f, 0, 2, 4, 0},
      {"left, gear down", 0, ScanLeft, 1, 0, 0, 2, 0, 1},
      {"right, gear down", 0, ScanRight, 1, 0, 0, 2, 0, 1},
      {"space lowers the gear", ' ', 0, 0, 0, 0, 2, 0, 1},
      {"space raises the gear", ' ', 0, 1, 0, 0, 2, 0, 0},
      {"capital Q", 'Q', 0, 0, 0, 0, 2, 0, 0},
      {"another letter", 'x', 0, 0, 0, 0, 2, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    GameState g = LevelStarted();
    g.passengerOffset = 10;
    g.taxiX = 300;
    g.taxiY = 200;
    g.velX = 0.03f;
    g.velY = 0.02f;
    g.facing = 2;
    g.gearDown = c.gear;
    g.flameColor = 9;
    if (c.key) rig.backend.key(c.key);
    if (c.scan) rig.backend.extended(c.scan);

    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
    float vx = 0.03f, vy = 0.02f;
    vx = vx + c.dvx;
    vy = vy + c.dvy;
    vy = vy + 0.0001f;
    EXPECT_EQ(g.velX, vx);
    EXPECT_EQ(g.velY, vy);
    EXPECT_EQ(g.taxiY, 200.0f + vy);
    EXPECT_EQ(g.facing, c.facing);
    EXPECT_EQ(g.thrustDir, c.thrust);
    EXPECT_EQ(g.gearDown, c.gearAfter);
    // The flame of the key, and no flame without thrust: (325, 203) is in the left key's flame.
    EXPECT_EQ(rig.s.screen.at(325, 203), c.thrust == 3 ? 9 : 0);
  }
}

TEST(Frame, SpaceInTwoFramesLeavesTheGear) {
  PlayRig rig;
  GameState g = LevelStarted();
  rig.backend.key(' ');
  rig.backend.key(' ');
  ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
  EXPECT_EQ(g.gearDown, 1.0f);
  EXPECT_EQ(rig.s.screen.at(298, 110), 15);
  ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
  EXPECT_EQ(g.gearDown, 0.0f);
  EXPECT_EQ(rig.s.screen.at(298, 110), 0) << "the legs are erased again";
}

TEST(Frame, TakeOffKickNeedsGreenUnderTheLeftFoot) {
  struct Case {
    const char* name;
    float detail, gear;
    bool kick;
  };
  for (const Case& c : {Case{"gear down", 3, 1, true}, Case{"gear up", 3, 0, false},
                        Case{"gear down at detail 4, foot erased first", 4, 1, false},
                        Case{"gear down at detail 0", 0, 1, true}}) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    GameState g = LevelStarted(1, c.detail);
    g.passengerOffset = 10;
    g.taxiX = 150;
    g.taxiY = 390;  // feet on the pad's top edge
    g.gearDown = c.gear;
    rig.backend.idle();
    rig.backend.extended(ScanUp);
    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);  // draws the pad
    const float y0 = g.taxiY, v0 = g.velY;
    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
    float v = c.kick ? -0.1f : v0 - 0.01f;
    v = v + 0.0001f;
    EXPECT_EQ(g.taxiY, y0 + v);
    EXPECT_EQ(g.thrustDir, 1.0f);
  }
}

TEST(Frame, RepeatedKicksLiftTheTaxiOffThePad) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.passengerOffset = 10;
  g.taxiX = 150;
  g.taxiY = 390;
  g.gearDown = 1;
  for (int i = 0; i < 12; ++i) rig.backend.extended(ScanUp);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
  EXPECT_LT(g.taxiY, 389.5f);
  EXPECT_LT(g.velY, 0.0f);
}

TEST(Frame, StatusIsPrintedBeforeTheGameEnds) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.taxisLeft = 0;
  rig.backend.extended(ScanUp);
  EXPECT_EQ(playFrame(g, rig.s), Flow::GameOver);
  EXPECT_TRUE(TextIs(rig.s.screen, 1, 1, "Taksit: 0 ", 15));
  EXPECT_EQ(g.meterTick, 99.0f);
  EXPECT_EQ(g.taxiY, 100.0f);
  EXPECT_EQ(rig.backend.items.size(), 1u) << "no key is taken";
  EXPECT_EQ(NonBackground(rig.s.screen, 0, 40, 639, 479).size(), 0u) << "nothing is drawn";
}

TEST(Frame, QuitLeavesBeforeMovingAndBanksNothing) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.money = 3;
  g.meter = 20;
  g.velY = 0.5f;
  rig.backend.key('q');
  EXPECT_EQ(playFrame(g, rig.s), Flow::Quit);
  EXPECT_EQ(g.taxiY, 100.0f);
  EXPECT_EQ(g.velY, 0.5f);
  EXPECT_EQ(g.money, 3.0f);
}

TEST(Frame, EndOfInputStopsAtThePoll) {
  TestRig rig;  // the input ends when the queue is empty
  GameState g = LevelStarted();
  g.thrustDir = 1;
  EXPECT_EQ(playFrame(g, rig.s), Flow::InputEnded);
  EXPECT_EQ(g.thrustDir, 0.0f) << "the erase ran";
  EXPECT_EQ(g.velY, 0.0f);
  EXPECT_EQ(g.taxiY, 100.0f);
  EXPECT_TRUE(TextIs(rig.s.screen, 1, 1, "Taksit: 5 ", 15));
}

TEST(Frame, ACrashAbandonsTheRestOfTheFrame) {
  PlayRig rig;
  GameState g = LevelStarted();
  rig.s.screen.FillBox(298, 100, 298, 100, 4);  // red just left of the taxi's new place
  EXPECT_EQ(playFrame(g, rig.s), Flow::Crash);
  EXPECT_EQ(g.passengerOffset, 0.0f) << "the passenger step did not run";
  EXPECT_EQ(rig.s.screen.at(150, 400), 0) << "the pad was not drawn";
  EXPECT_EQ(rig.s.screen.at(300, 100), 14) << "the taxi was drawn before the probes";
}

struct PlayEnd {
  const char* name;
  bool newLevel;
  float taxiY, velY, taxisLeft;
  char key;
  ScreenId next;
};

TEST(RunPlay, MapsHowPlayEndedToTheNextScreen) {
  const PlayEnd cases[] = {
      {"top exit", false, 0.05f, -0.1f, 5, 0, ScreenId::LevelStart},
      {"crash on the floor", false, 440, 0.5f, 5, 0, ScreenId::Crash},
      {"no taxis", false, 200, 0, 0, 0, ScreenId::GameOver},
      {"q", false, 200, 0, 5, 'q', ScreenId::CheckHighScores},
      {"q after the level start", true, 200, 0, 5, 'q', ScreenId::CheckHighScores},
  };
  for (const PlayEnd& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig rig;
    GameState g = LevelStarted();
    g.taxiY = c.taxiY;
    g.velY = c.velY;
    g.taxisLeft = c.taxisLeft;
    g.meter = 4.5f;
    if (c.key) rig.backend.key(c.key);
    EXPECT_EQ(runPlay(g, rig.s, c.newLevel), c.next);
    EXPECT_EQ(g.money, c.newLevel ? 4.5f : 0.0f);
  }
  TestRig ended;
  GameState g = LevelStarted();
  EXPECT_EQ(runPlay(g, ended.s, false), ScreenId::Stopped);
}

}  // namespace
}  // namespace hk::test
