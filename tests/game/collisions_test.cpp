// The probes around the taxi, each on a small fixture screen where it must fire and one where it
// must not, and the landings played out frame by frame.
#include "game/collisions.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "play_support.hpp"
#include "support/screen_text.hpp"

namespace hk::test {
namespace {

// Marks are painted before the probes run. With the taxi at (300, 200), red fires one pixel
// outside the frame: at 298 on the left (x - 2), 322 on the right (x + 22), 207 below (y + 7), 195
// at the roof (y - 5), and 210 under the feet (y + 10) if the gear is down. The pad's top line is
// at y 400, so the feet meet it at taxiY 390 and the body at 395.
struct FirstGroupCase {
  const char* name;
  float taxiX, taxiY, gear, velY;
  std::vector<Mark> marks;
  Flow flow;
  // A pick-up also stops the taxi, so this flag decides the expected passengerAboard, velX and
  // velY together.
  bool pickUp;
};

// Red probes with the taxi at (300, 200); the pad probes with the taxi over the pad.
const std::vector<FirstGroupCase> FirstGroupCases = {
    {"R1 red left of the frame", 300, 200, 0, 0, {{298, 200, 4}}, Flow::Crash, false},
    {"R1 red on the frame itself", 300, 200, 0, 0, {{299, 200, 4}}, Flow::Continue, false},
    {"R1 brown", 300, 200, 0, 0, {{298, 200, 6}}, Flow::Continue, false},
    {"R2 red right of the frame", 300, 200, 0, 0, {{322, 200, 4}}, Flow::Crash, false},
    {"R2 red on the frame itself", 300, 200, 0, 0, {{321, 200, 4}}, Flow::Continue, false},
    {"R3 red under the frame", 300, 200, 0, 0, {{300, 207, 4}}, Flow::Crash, false},
    {"R3 red on the frame itself", 300, 200, 0, 0, {{300, 206, 4}}, Flow::Continue, false},
    {"R4 red at the roof", 300, 200, 0, 0, {{300, 195, 4}}, Flow::Crash, false},
    {"R4 red below the roof", 300, 200, 0, 0, {{300, 196, 4}}, Flow::Continue, false},
    {"R5 red under the feet, gear down", 300, 200, 1, 0, {{300, 210, 4}}, Flow::Crash, false},
    {"R5 red under the feet, gear up", 300, 200, 0, 0, {{300, 210, 4}}, Flow::Continue, false},
    {"P1 foot on the pad, slow", 150, 390, 1, 0.05f, {}, Flow::Continue, true},
    {"P1 foot on the pad at 0.1", 150, 390, 1, 0.1f, {}, Flow::Continue, false},
    {"P1 just under 0.1", 150, 390, 1, 0.0999f, {}, Flow::Continue, true},
    {"P1 rising fast still stops", 150, 390, 1, -0.5f, {}, Flow::Continue, true},
    {"P1 gear up", 150, 390, 0, 0.05f, {}, Flow::Continue, false},
    {"P2 right foot on the pad's left end", 85, 390, 1, 0.05f, {}, Flow::Continue, true},
    {"P2 right foot beside the pad", 75, 390, 1, 0.05f, {}, Flow::Continue, false},
    {"L1 body on the pad, too fast", 150, 395, 1, 0.2f, {}, Flow::Crash, false},
    {"L1 body on the pad at 0.1", 150, 395, 1, 0.1f, {}, Flow::Continue, false},
    {"L1 body on the pad just over 0.1", 150, 395, 1, 0.1001f, {}, Flow::Crash, false},
    {"L2 body on the pad, gear up", 150, 395, 0, 0.05f, {}, Flow::Crash, false},
    {"L2 body above the pad, gear up", 150, 394, 0, 0.05f, {}, Flow::Continue, false},
    {"C1 yellow in the left corner", 300, 200, 0, 0, {{101, 401, 14}}, Flow::Crash, false},
    {"C1 yellow next to the corner", 300, 200, 0, 0, {{102, 401, 14}}, Flow::Continue, false},
    {"C1 yellow covered by the pad", 300, 200, 0, 0, {{100, 401, 14}}, Flow::Continue, false},
    {"C2 yellow in the right corner", 300, 200, 0, 0, {{199, 401, 14}}, Flow::Crash, false},
    {"C2 white in the right corner", 300, 200, 0, 0, {{199, 401, 15}}, Flow::Continue, false},
};

// The non-zero velX of 0.25 makes a pick-up's stop visible on both axes, and shows that a crash or
// a miss leaves the speed alone.
TEST(FirstGroup, EachProbeFiresOnItsPointAndConditionOnly) {
  for (const FirstGroupCase& c : FirstGroupCases) {
    SCOPED_TRACE(c.name);
    FlightRig rig({.x = c.taxiX, .y = c.taxiY, .gear = c.gear, .velX = 0.25f, .velY = c.velY});
    rig.paint(c.marks);
    GameState& g = rig.g;

    // The call draws the border and the pad itself, so a mark under their lines is gone before the
    // corner probes look: yellow at (100, 401) is overdrawn by the pad's left side, while yellow
    // at (101, 401) survives and crashes.
    EXPECT_EQ(surfacesFirstGroup(g, rig.s), c.flow);
    EXPECT_EQ(g.passengerAboard, c.pickUp ? 1.0f : 0.0f);
    EXPECT_EQ(g.velY, c.pickUp ? 0.0f : c.velY);
    EXPECT_EQ(g.velX, c.pickUp ? 0.0f : 0.25f);
    // Level moves on only through the top exit, so no probe in the table may change it.
    EXPECT_EQ(g.level, 1.0f);
  }
}

// The gap is white drawn in place of the red top border. The red probes crash on colour 4, so the
// recolouring is what opens the way out once the passenger is aboard.
TEST(FirstGroup, DrawsBorderPadAndTheGapOnlyWithThePassengerAboard) {
  for (float aboard : {0.0f, 1.0f}) {
    PlayRig rig;
    GameState g = LevelStarted();
    g.passengerAboard = aboard;
    ASSERT_EQ(surfacesFirstGroup(g, rig.s), Flow::Continue);
    const Screen& sc = rig.s.screen;
    EXPECT_EQ(sc.at(300, 40), aboard == 1 ? 15 : 4);
    EXPECT_EQ(sc.at(250, 40), aboard == 1 ? 15 : 4);
    // Columns 249 and 351 stay red in both runs, which pins the gap's left end at exactly 250 and
    // keeps its right end from passing 350.
    EXPECT_EQ(sc.at(249, 40), 4);
    EXPECT_EQ(sc.at(351, 40), 4);
    EXPECT_EQ(sc.at(10, 300), 4);
    EXPECT_EQ(sc.at(630, 300), 4);
    EXPECT_EQ(sc.at(300, 450), 4);
    EXPECT_EQ(sc.at(300, 300), 0);
    // The pad is a green outline with a red one two pixels inside it: row 400 is green, 401 black,
    // 402 red, and likewise x 200 against 198 on the right. The corner probes at (101, 401) and
    // (199, 401) look into the black ring between them.
    EXPECT_EQ(sc.at(150, 400), 2);
    EXPECT_EQ(sc.at(150, 401), 0);
    EXPECT_EQ(sc.at(150, 402), 4);
    EXPECT_EQ(sc.at(200, 449), 2);
    EXPECT_EQ(sc.at(198, 447), 4);
  }
}

// An early return is part of the contract: after a crash the rest of the group must not run, so
// the pad row is still black.
TEST(FirstGroup, ACrashEndsTheGroupAtTheProbe) {
  FlightRig rig({.x = 300, .y = 200});
  const Mark redLeft[] = {{298, 200, 4}};
  rig.paint(redLeft);
  ASSERT_EQ(surfacesFirstGroup(rig.g, rig.s), Flow::Crash);
  EXPECT_EQ(rig.s.screen.at(150, 400), 0) << "the pad comes after the red probes";
}

// The limit is strict: -0.01 leaves the screen, 0 does not. Leaving raises the level by one,
// resets the sweep and clears the screen, even without a passenger.
TEST(FirstGroup, AboveTheScreenIsTheTopExitWhateverThePassenger) {
  struct Case {
    float taxiY, aboard;
    Flow flow;
  };
  for (const Case& c : {Case{-0.01f, 1, Flow::TopExit}, Case{-0.01f, 0, Flow::TopExit},
                        Case{-30, 0, Flow::TopExit}, Case{0, 1, Flow::Continue}}) {
    SCOPED_TRACE(c.taxiY);
    PlayRig rig;
    GameState g = LevelStarted(7);
    g.taxiY = c.taxiY;
    g.passengerAboard = c.aboard;
    g.sweepPos = 123;
    // Brown fills the screen so that clearing it can be seen; red would set off the crash probes
    // in the case that continues.
    rig.s.screen.FillBox(0, 0, 639, 479, 6);
    EXPECT_EQ(surfacesFirstGroup(g, rig.s), c.flow);
    const bool exit = c.flow == Flow::TopExit;
    EXPECT_EQ(g.level, exit ? 8.0f : 7.0f);
    EXPECT_EQ(g.sweepPos, exit ? 0.0f : 123.0f);
    EXPECT_EQ(ScreenIsBlack(rig.s.screen), exit);
  }
}

// The count in tunes is the number of bounces, one tone for each. A case that does not clear the
// screen keeps its painted mark, which is how the black-screen check tells the two apart.
struct SecondGroupCase {
  const char* name;
  float taxiY, velY;
  std::vector<Mark> marks;
  float velYAfter, taxiYAfter;
  int tunes;
  bool cleared;
};

// The taxi stands at x 300: the bounce points are (310, y + 5) and (310, y - 5), the teleport
// point (310, y).
const std::vector<SecondGroupCase> SecondGroupCases = {
    {"B1 slow descent", 200, 0.39f, {{310, 205, 6}}, -0.39f, 200, 1, false},
    {"B1 slowest descent", 200, 0.0001f, {{310, 205, 6}}, -0.0001f, 200, 1, false},
    {"B1 at 0.4 passes", 200, 0.4f, {{310, 205, 6}}, 0.4f, 200, 0, false},
    {"B1 at rest", 200, 0, {{310, 205, 6}}, 0, 200, 0, false},
    {"B1 climbing", 200, -0.1f, {{310, 205, 6}}, -0.1f, 200, 0, false},
    {"B1 beside the point", 200, 0.2f, {{309, 205, 6}}, 0.2f, 200, 0, false},
    {"B1 red is no bounce", 200, 0.2f, {{310, 205, 4}}, 0.2f, 200, 0, false},
    {"B2 slow climb", 200, -0.46f, {{310, 195, 6}}, 0.46f, 200, 1, false},
    {"B2 at 0.47 passes", 200, -0.47f, {{310, 195, 6}}, -0.47f, 200, 0, false},
    {"B2 at rest", 200, 0, {{310, 195, 6}}, 0, 200, 0, false},
    {"B2 descending", 200, 0.2f, {{310, 195, 6}}, 0.2f, 200, 0, false},
    {"B1 then B2 cancel", 200, 0.2f, {{310, 205, 6}, {310, 195, 6}}, 0.2f, 200, 2, false},
    {"B2 alone when climbing", 200, -0.2f, {{310, 205, 6}, {310, 195, 6}}, 0.2f, 200, 1, false},
    {"T1 upper half", 200, 0.3f, {{310, 200, 3}}, 0.3f, 350, 0, true},
    {"T1 just above 230", 229.9f, 0.3f, {{310, 230, 3}}, 0.3f, 350, 0, true},
    {"T at exactly 230", 230, 0.3f, {{310, 230, 3}}, 0.3f, 230, 0, false},
    {"T2 just below 230", 230.4f, 0.3f, {{310, 230, 3}}, 0.3f, 100, 0, true},
    {"T2 lower half", 400, -0.3f, {{310, 400, 3}}, -0.3f, 100, 0, true},
    {"T beside the point", 200, 0.3f, {{311, 200, 3}}, 0.3f, 200, 0, false},
};

// Order matters: the lower probe runs first and the upper one reads the speed it left. With both
// marks, 0.2 becomes -0.2 and then 0.2 again, with two tones, while -0.2 skips the first probe and
// flips once. The teleport looks at the rounded pixel but picks its side from the unrounded
// height: 229.9 and 230.4 both read row 230, yet go to 350 and 100, and exactly 230 goes nowhere.
TEST(SecondGroup, BouncesAndTeleportsOnTheirThresholds) {
  for (const SecondGroupCase& c : SecondGroupCases) {
    SCOPED_TRACE(c.name);
    FlightRig rig({.x = 300, .y = c.taxiY, .velX = 0.7f, .velY = c.velY});
    rig.paint(c.marks);
    GameState& g = rig.g;

    surfacesSecondGroup(g, rig.s);
    EXPECT_EQ(g.velY, c.velYAfter);
    EXPECT_EQ(g.taxiY, c.taxiYAfter);
    EXPECT_EQ(g.taxiX, 300.0f);
    EXPECT_EQ(g.velX, 0.7f);
    ASSERT_EQ(rig.backend.tones.size(), static_cast<std::size_t>(c.tunes));
    // The shift drops the fraction, so 18078 >> 3 is 2259 and the tone is about 528.19 Hz.
    for (const auto& tone : rig.backend.tones) EXPECT_NEAR(tone.hz, 1193180.0 / (18078 >> 3), 1e-9);
    EXPECT_EQ(ScreenIsBlack(rig.s.screen), c.cleared);
  }
}

// Landings flown through whole frames from a little above the pad.
struct Landing {
  const char* name;
  float taxiY, velY, gear;
  // Continue here stands for a landing that picked up the passenger.
  Flow end;
};

TEST(Landing, SlowWithGearPicksUpOtherwiseCrashes) {
  for (const Landing& c : {Landing{"gear down, slow", 385, 0.05f, 1, Flow::Continue},
                           Landing{"gear down, too fast", 380, 0.5f, 1, Flow::Crash},
                           Landing{"gear up, slow", 385, 0.05f, 0, Flow::Crash}}) {
    SCOPED_TRACE(c.name);
    FlightRig rig({.x = 150, .y = c.taxiY, .gear = c.gear, .velY = c.velY});
    const GameState& g = rig.g;
    Flow flow = Flow::Continue;
    int frames = 0;
    // The frame limit keeps a taxi that never lands from looping for good. The longest fall, 385
    // to 395 at 0.05 a frame, takes at most about 200 frames, well below 300.
    while (flow == Flow::Continue && g.passengerAboard == 0 && frames < 300) {
      flow = rig.frame();
      ++frames;
    }
    EXPECT_EQ(flow, c.end);
    if (c.end != Flow::Continue) {
      EXPECT_EQ(g.passengerAboard, 0.0f);
      continue;
    }
    // Running out of frames also leaves Continue, so the pick-up has to be checked separately.
    ASSERT_EQ(g.passengerAboard, 1.0f);
    EXPECT_EQ(g.velY, 0.0f);
    // The border is drawn before the pad probe sets passengerAboard, so the frame of the pick-up
    // still shows the closed border.
    EXPECT_EQ(rig.s.screen.at(300, 40), 4) << "the gap opens from the next frame on";
    ASSERT_EQ(rig.frame(), Flow::Continue);
    EXPECT_EQ(rig.s.screen.at(300, 40), 15);
    EXPECT_EQ(rig.s.screen.at(250, 40), 15);
    EXPECT_EQ(rig.s.screen.at(249, 40), 4);
  }
}

// The pad stops the taxi anew in each frame, so velY never builds up and the fall stays at one
// gravity step per frame.
TEST(Landing, ARestingTaxiCreepsDownByTheGravityStep) {
  FlightRig rig({.x = 150, .y = 390, .gear = 1});
  float expected = 390;
  for (int frame = 0; frame < 50; ++frame) {
    ASSERT_EQ(rig.frame(), Flow::Continue);
    // The sum must be built step by step in float. Near 390 neighbouring floats lie about
    // 0.0000305 apart, so adding 0.0001 really moves three of them, about 0.0000916; 390 + 50 *
    // 0.0001 would not match after 50 frames.
    expected = expected + 0.0001f;
    ASSERT_EQ(rig.g.taxiY, expected);
    ASSERT_EQ(rig.g.velY, 0.0f);
  }
}

}  // namespace
}  // namespace hk::test
