// The frame loop: its order seen through pixels and fields, the physics in single precision,
// the meter, the keys, and how play ends.
#include "game/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/colours.hpp"
#include "platform/keys/keys.hpp"
#include "play_support.hpp"
#include "support/screen_text.hpp"

namespace hk::test {
namespace {

// What the probes made of one frame: "crash", "bounce", "teleport", "pick-up", "run over", and
// "no passenger" when a frame that ran to its end left the waiting passenger's figure wiped.
std::string PlayedFrame(FlightRig& rig) {
  const GameState before = rig.g;
  const Flow flow = rig.frame();
  const GameState& g = rig.g;
  if (flow == Flow::Crash) return "crash";
  if (flow != Flow::Continue) return "play ended";
  const float velY = before.velY + 0.0001f;
  std::vector<std::string> seen;
  if (g.velY == -velY) seen.emplace_back("bounce");
  if (g.taxiY != before.taxiY + velY) seen.emplace_back("teleport");
  if (g.passengerAboard != before.passengerAboard) seen.emplace_back("pick-up");
  if (g.meter == 0 && before.meter != 0) seen.emplace_back("run over");
  const int body = 100 + static_cast<int>(g.passengerOffset);
  if (g.passengerAboard == 0 && rig.s.screen.at(body, 396) != White) {
    seen.emplace_back("no passenger");
  }
  std::string out;
  for (const std::string& s : seen) out += (out.empty() ? "" : ", ") + s;
  return out;
}

struct OrderCase {
  const char* name;
  float level;
  TaxiAt taxi;
  std::vector<std::string> frames;  // what each frame, on a fresh black screen, comes to
};

// The probes read back what the frame drew, so each of these turns out otherwise when two of
// the frame's steps trade places.
const std::vector<OrderCase> OrderCases = {
    // The red wall of level 2 at y 300, under the probe at (0, 7): drawn by the level after the
    // red probes, it is met one frame late.
    {"red probes see the walls the frame before drew", 2, {.x = 200, .y = 293}, {"", "crash"}},
    // Level 6's brown at y 230 on the body's bottom edge: the level paints it over the yellow.
    {"bounce probe sees the wall drawn over the taxi", 6, {.y = 225, .velY = 0.2f}, {"bounce"}},
    // Level 4's cyan at x 80 across the middle of the body's top edge, likewise; the passenger,
    // drawn after the teleport has cleared the screen, still stands.
    {"teleport probe sees the wall drawn over the taxi", 4, {.x = 70, .y = 100}, {"teleport"}},
    // The body over the pad's left corner, at (101, 401) between its two boxes.
    {"corner probe sees the taxi just drawn", 1, {.x = 90, .y = 397}, {"crash"}},
    // The cabin's roof, erased at the old place and drawn at the new, over the head at
    // (110, 389).
    {"head probe sees the cabin just drawn", 1, {.x = 96, .y = 394}, {"run over"}},
};

TEST(Frame, ProbesSeeWhatTheFrameDrewBeforeThem) {
  for (const OrderCase& c : OrderCases) {
    SCOPED_TRACE(c.name);
    FlightRig rig(c.taxi, c.level);
    std::vector<std::string> frames;
    for (std::size_t i = 0; i < c.frames.size(); ++i) frames.push_back(PlayedFrame(rig));
    EXPECT_EQ(frames, c.frames);
  }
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
  // The move uses the speed that gravity has just changed, so the taxi sinks in its very first
  // frame.
  EXPECT_EQ(g.taxiY, 100.0f + 0.0001f);
  EXPECT_EQ(g.taxiX, 300.0f);
  EXPECT_EQ(g.flameColor, 1.0f);

  // The taxi at its new place, the border and pad, and the passenger standing on the pad.
  EXPECT_EQ(NonBackground(sc, 300, 100, 320, 105, 14).size(), 0u);
  EXPECT_EQ(sc.at(299, 100), 0);
  EXPECT_EQ(sc.at(10, 200), 4);
  EXPECT_EQ(sc.at(100, 420), 2);
  // The exact offset is left open. The test requires only that the passenger has moved at least 10
  // from the base at 100, and takes the column to look at from the field itself.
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
  // The hex escape ends before the s because s is no hex digit. A letter from a to f in that place
  // would be read as part of it.
  EXPECT_TRUE(TextIs(rig.s.screen, 1, 50, "- Haluan Yl\x94s!   ", 15));
}

TEST(Frame, FreeFallIsExactInSinglePrecision) {
  FlightRig rig({});
  const GameState& g = rig.g;
  rig.backend.extended(ScanRight);  // one push to the right in the first frame
  float x = 300, y = 100, vx = 0, vy = 0;
  for (int frame = 1; frame <= 1500; ++frame) {
    ASSERT_EQ(rig.frame(), Flow::Continue) << frame;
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

// The first drop of 0.5 comes at frame 100, when the starting tick of 100 has run out, and the
// others follow 500 frames apart. The meter reaches zero at frame 100 + 39 * 500 = 19600. The run
// goes on past 20100, where one more drop would make it negative.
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
    // The new value must be on the screen in the frame of the drop, so the meter is counted before
    // the status is printed.
    if (frame == 100) {
      EXPECT_TRUE(TextIs(rig.s.screen, 2, 50, "Mittari: 19.5 mk   ", 15));
    }
  }
  EXPECT_TRUE(TextIs(rig.s.screen, 2, 50, "Mittari: 0 mk   ", 15));
}

// One key press in one frame. The first gear is the state before the frame; facing, thrust and
// gearAfter are what must stand after it.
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
    FlightRig rig({.x = 300, .y = 200, .gear = c.gear, .velX = 0.03f, .velY = 0.02f});
    GameState& g = rig.g;
    g.facing = 2;
    g.flameColor = 9;
    if (c.key) rig.backend.key(c.key);
    if (c.scan) rig.backend.extended(c.scan);

    ASSERT_EQ(rig.frame(), Flow::Continue);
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

// Each frame takes a single key. Were both spaces used in the first one, the gear would be up
// again at once.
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
    FlightRig rig({.x = 150, .y = 390, .gear = c.gear}, 1, c.detail);  // feet on the pad's top
    const GameState& g = rig.g;
    rig.backend.idle();
    rig.backend.extended(ScanUp);
    ASSERT_EQ(rig.frame(), Flow::Continue);  // draws the pad
    const float y0 = g.taxiY, v0 = g.velY;
    ASSERT_EQ(rig.frame(), Flow::Continue);
    float v = c.kick ? -0.1f : v0 - 0.01f;
    v = v + 0.0001f;
    EXPECT_EQ(g.taxiY, y0 + v);
    EXPECT_EQ(g.thrustDir, 1.0f);
  }
}

TEST(Frame, RepeatedKicksLiftTheTaxiOffThePad) {
  FlightRig rig({.x = 150, .y = 390, .gear = 1});
  for (int i = 0; i < 12; ++i) rig.backend.extended(ScanUp);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(rig.frame(), Flow::Continue);
  EXPECT_LT(rig.g.taxiY, 389.5f);
  EXPECT_LT(rig.g.velY, 0.0f);
}

TEST(Frame, StatusIsPrintedBeforeTheGameEnds) {
  PlayRig rig;
  GameState g = LevelStarted();
  g.taxisLeft = 0;
  rig.backend.extended(ScanUp);
  // The check for taxis comes after the status line and the meter tick but before the key, the
  // move and the drawing.
  EXPECT_EQ(playFrame(g, rig.s), Flow::GameOver);
  EXPECT_TRUE(TextIs(rig.s.screen, 1, 1, "Taksit: 0 ", 15));
  EXPECT_EQ(g.meterTick, 99.0f);
  EXPECT_EQ(g.taxiY, 100.0f);
  EXPECT_EQ(rig.backend.items.size(), 1u) << "no key is taken";
  EXPECT_EQ(NonBackground(rig.s.screen, 0, 40, 639, 479).size(), 0u) << "nothing is drawn";
}

// The q takes effect before gravity, so velY stays at exactly 0.5. Money stays 3 and not 23,
// because only the level start banks the meter.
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

// Shows where in the frame the key is polled: the status is printed and the old flame erased by
// then, but gravity and the move have not run.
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
  // An ordinary frame brings this to at least 10, so zero means the step was skipped.
  EXPECT_EQ(g.passengerOffset, 0.0f) << "the passenger step did not run";
  EXPECT_EQ(rig.s.screen.at(150, 400), 0) << "the pad was not drawn";
  EXPECT_EQ(rig.s.screen.at(300, 100), 14) << "the taxi was drawn before the probes";
}

struct PlayEnd {
  const char* name;
  // When true, runPlay applies the level start values first, which banks the meter of 4.5 and
  // moves the taxi to its starting place. That is the only row here where money changes.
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
    // Runs whole frames until one returns something other than Continue. In the top exit row a
    // single frame is enough: -0.1 becomes -0.0999 with gravity, and 0.05 becomes about -0.05,
    // above the screen.
    EXPECT_EQ(runPlay(g, rig.s, c.newLevel), c.next);
    EXPECT_EQ(g.money, c.newLevel ? 4.5f : 0.0f);
  }
  // This needs a TestRig, since a PlayRig goes on giving frames without a key once its queue is
  // empty.
  TestRig ended;
  GameState g = LevelStarted();
  EXPECT_EQ(runPlay(g, ended.s, false), ScreenId::Stopped);
}

}  // namespace
}  // namespace hk::test
