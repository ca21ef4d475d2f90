// The waiting passenger: its figure, the run-over point, the new place and the arm swing.
#include "game/passenger.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "play_support.hpp"
#include "support/screen_text.hpp"

namespace hk::test {
namespace {

constexpr int X = 140;  // passengerBaseX 100 + offset 40

// The offset is nonzero because updatePassenger takes 0 as a request for a new place. The meter is
// nonzero so that a run-over, which clears it, can be told from a frame that leaves it alone.
GameState Waiting(float detail = 3) {
  GameState g = LevelStarted(1, detail);
  g.passengerOffset = 40;
  g.meter = 12.5f;
  return g;
}

// Puts pixels in the order in which NonBackground scans, by row and then by column, and drops
// repeats, since the parts of the figure overlap. The comparison ignores colour, so pixels at one
// place need the same colour for `unique` to merge them.
std::vector<Pixel> Sorted(std::vector<Pixel> v) {
  std::sort(v.begin(), v.end(),
            [](const Pixel& a, const Pixel& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(Passenger, FigureByDetailLevel) {
  const std::vector<Pixel> body = {{X, 392, 15}, {X, 393, 15}, {X, 394, 15},
                                   {X, 395, 15}, {X, 396, 15}, {X, 397, 15},
                                   {X, 398, 15}, {X, 399, 15}, {X, 400, 15}};
  const std::vector<Pixel> head = {{X, 388, 15},     {X - 1, 388, 15}, {X + 1, 388, 15},
                                   {X - 2, 389, 15}, {X + 2, 389, 15}, {X - 2, 390, 15},
                                   {X + 2, 390, 15}, {X - 2, 391, 15}, {X + 2, 391, 15},
                                   {X - 1, 392, 15}, {X, 392, 15},     {X + 1, 392, 15}};
  // After one swing the tips stand at 391 (armSwing -0.1).
  const std::vector<Pixel> arms = {{X, 393, 15},     {X + 1, 393, 15}, {X + 2, 392, 15},
                                   {X + 3, 392, 15}, {X + 4, 391, 15}, {X + 5, 391, 15},
                                   {X - 5, 391, 15}, {X - 4, 391, 15}, {X - 3, 392, 15},
                                   {X - 2, 392, 15}, {X - 1, 393, 15}};
  for (int detail = 0; detail <= 4; ++detail) {
    SCOPED_TRACE(detail);
    PlayRig rig;
    GameState g = Waiting(static_cast<float>(detail));
    updatePassenger(g, rig.s);
    std::vector<Pixel> expected = body;
    // Level 0 shows the body alone, levels 1 and 2 add the head, and 3 and 4 the arms. At level 3
    // the lists hold 9 + 12 + 11 pixels, but (X, 392) and (X, 393) occur twice, which leaves 30.
    if (detail >= 1) expected.insert(expected.end(), head.begin(), head.end());
    if (detail >= 3) expected.insert(expected.end(), arms.begin(), arms.end());
    EXPECT_EQ(NonBackground(rig.s.screen, 0, 0, 639, 479), Sorted(expected));
    const float tenth = 10.0f * 0.01f;  // formed in single precision, a hair under 0.1f
    EXPECT_EQ(g.armSwing, -tenth) << "the arms swing at every detail level";
  }
}

// One mark painted on the standing figure, the state of the passenger, and whether the next update
// must count it as a run-over.
struct RunOverCase {
  const char* name;
  int x, y, colour;
  float aboard;
  bool runOver;
};

// The run-over test looks at a single point, (X, 389), in the hollow of the head. It needs colour
// 14 there and a passenger who is still waiting; each case breaks one of these conditions except
// the first.
TEST(Passenger, OnlyYellowInsideTheHeadRunsTheWaitingPassengerOver) {
  std::vector<RunOverCase> cases = {
      {"yellow inside the head", X, 389, 14, 0, true},
      {"yellow inside the head, passenger aboard", X, 389, 14, 1, false},
      {"yellow on the ring", X, 388, 14, 0, false},
      {"yellow beside the point", X + 1, 389, 14, 0, false},
      {"yellow on the body", X, 395, 14, 0, false},
      {"white gear", X, 389, 15, 0, false},
  };
  // The colours a taxi flame cycles through, so a flame over the head does no harm.
  for (int flame : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})
    cases.push_back({"a flame colour", X, 389, flame, 0, false});

  for (const RunOverCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.colour));
    PlayRig rig;
    GameState g = Waiting();
    updatePassenger(g, rig.s);  // the figure stands at X
    g.passengerAboard = c.aboard;
    // Painted between two updates: the first has drawn the figure, and the second finds the mark
    // there.
    rig.s.screen.FillBox(c.x, c.y, c.x, c.y, c.colour);
    updatePassenger(g, rig.s);

    EXPECT_EQ(g.meter, c.runOver ? 0.0f : 12.5f);
    // Must stop the test on a mismatch, because tones[0] is read further down.
    ASSERT_EQ(rig.backend.tones.size(), c.runOver ? 1u : 0u);
    if (!c.runOver) {
      EXPECT_EQ(g.passengerOffset, 40.0f);
      continue;
    }
    // The shift works on integers before the division: 18078 >> 1 is 9039, which gives a tone of
    // about 132 Hz.
    EXPECT_NEAR(rig.backend.tones[0].hz, 1193180.0 / (18078 >> 1), 1e-9);
    // The place just left is kept as the old offset, which is where the figure gets erased.
    EXPECT_EQ(g.passengerOldOffset, 40.0f);
    ASSERT_NE(g.passengerOffset, 40.0f);
    EXPECT_GE(g.passengerOffset, 10.0f);
    EXPECT_LE(g.passengerOffset, 89.0f);
    // Only the yellow mark is left where it stood; the new figure stands elsewhere.
    const int nx = 100 + static_cast<int>(g.passengerOffset);
    if (std::abs(nx - X) > 10) {
      EXPECT_EQ(NonBackground(rig.s.screen, X - 6, 380, X + 6, 405),
                (std::vector<Pixel>{{X, 389, 14}}));
      EXPECT_EQ(rig.s.screen.at(nx, 396), 15);
    }
  }
}

TEST(Passenger, NewPlacesCoverTheWholePadTop) {
  PlayRig rig;
  GameState g = Waiting();
  g.passengerAboard = 1;
  // A fixed seed makes the 4000 draws repeatable. Spread over the 80 whole offsets from 10 to 89
  // they come to 50 for each on average, enough to expect both ends to turn up.
  rig.s.random.SeedRandom(12345.0f);
  float low = 1000, high = -1000;
  for (int i = 0; i < 4000; ++i) {
    // Asks for a new place in each round. This works with the passenger aboard too, when no figure
    // is drawn.
    g.passengerOffset = 0;
    updatePassenger(g, rig.s);
    ASSERT_EQ(g.passengerOffset, static_cast<float>(static_cast<int>(g.passengerOffset)));
    low = std::min(low, g.passengerOffset);
    high = std::max(high, g.passengerOffset);
  }
  EXPECT_EQ(low, 10.0f);
  EXPECT_EQ(high, 89.0f);
}

TEST(Passenger, TheFirstPlaceErasesAtTheBaseOfThePad) {
  PlayRig rig;
  GameState g = LevelStarted();  // offsets 0, as at program start
  // Stands in for a figure at offset 0: a body column at x 100 and the top of a head. The erase
  // has to find it there because the old offset is still 0.
  rig.s.screen.FillBox(100, 392, 100, 400, 15);
  rig.s.screen.FillBox(99, 388, 101, 388, 15);
  updatePassenger(g, rig.s);
  // The new figure can't disturb this check: its offset is at least 10, so its centre is at 110 or
  // beyond and its left arm tip at 105 or beyond, right of the region.
  EXPECT_EQ(NonBackground(rig.s.screen, 95, 385, 103, 401).size(), 0u);
  EXPECT_GE(g.passengerOffset, 10.0f);
}

TEST(Passenger, AboardItIsWipedFromThePad) {
  PlayRig rig;
  GameState g = Waiting();
  updatePassenger(g, rig.s);
  // One pixel below the body, which ends at 400. It has to go as well, so the wipe reaches further
  // down than the figure drawn.
  rig.s.screen.FillBox(X, 401, X, 401, 15);
  g.passengerAboard = 1;
  // Taken after one update, so it is already off zero. The arms must hold this position while the
  // passenger is aboard.
  const float swing = g.armSwing;
  updatePassenger(g, rig.s);
  EXPECT_EQ(NonBackground(rig.s.screen, 0, 0, 639, 479).size(), 0u);
  EXPECT_EQ(g.armSwing, swing);
}

TEST(Passenger, ArmsTurnAfter51Then82FramesAndWaveEvery164) {
  PlayRig rig;
  GameState g = Waiting();
  std::vector<int> turns;
  int lowTip = 1000, highTip = -1000, firstTip = 0;
  // 300 frames are just enough for four turns, at 51, 133, 215 and 297.
  for (int frame = 1; frame <= 300; ++frame) {
    const float before = g.armSwingStep;
    updatePassenger(g, rig.s);
    // A turn shows as a change of the step, and the frame counted is the one whose update changed
    // it.
    if (g.armSwingStep != before) turns.push_back(frame);
    int tip = -1;
    // Body and head reach no further than two columns from X, so column X + 5 holds nothing but
    // the tip of the right arm.
    for (int y = 380; y <= 400; ++y)
      if (rig.s.screen.at(X + 5, y) == 15) tip = y;
    ASSERT_NE(tip, -1);
    if (frame == 1) firstTip = tip;
    lowTip = std::min(lowTip, tip);
    highTip = std::max(highTip, tip);
  }
  EXPECT_EQ(turns, (std::vector<int>{51, 51 + 82, 51 + 164, 51 + 164 + 82}));
  EXPECT_EQ(firstTip, 391);
  EXPECT_EQ(lowTip, 388);
  EXPECT_EQ(highTip, 396);
}

// The run-over test sees the taxi drawn earlier in the same frame; a landing in that frame
// comes first.
TEST(Passenger, ATaxiOverTheHeadRunsItOverUnlessItJustLanded) {
  for (float gear : {0.0f, 1.0f}) {
    SCOPED_TRACE(gear);
    PlayRig rig;
    GameState g = Waiting();
    // The cabin facing left ends in a yellow pixel at offset (5, -1), and 135 + 5, 390 - 1 is
    // exactly the point the run-over test reads.
    g.taxiX = 135;  // the cabin's front end at (140, 389)
    g.taxiY = 390;
    g.gearDown = gear;
    ASSERT_EQ(playFrame(g, rig.s), Flow::Continue);
    // With the gear down the taxi lands and picks the passenger up first, so the yellow pixel no
    // longer counts and the meter keeps its 12.5. With the gear up it costs the meter.
    EXPECT_EQ(g.passengerAboard, gear);
    EXPECT_EQ(g.meter, gear == 1 ? 12.5f : 0.0f);
  }
}

}  // namespace
}  // namespace hk::test
