// The walls and tip probes of the levels, checked against the screen that one level step draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/colours.hpp"
#include "levels/levels.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

// A marker painted beforehand: a pixel still in it was left as it was.
constexpr int Mark = LightBlue;

// One drawing call held as data, so that a table row can list a whole picture. What the four
// coordinates mean depends on kind, and draw must read them the same way the helpers below fill
// them in.
struct Op {
  enum Kind { Line, Fill, Circle, Arc } kind;
  float x1, y1, x2, y2;  // Circle: centre and radius in x1, y1, x2; Arc: also start y2, end r
  int colour;
  // Comes last and has a default, so the helpers can brace six values and leave it at 0.
  float r = 0;
};
Op L(float x1, float y1, float x2, float y2, int c) {
  return {Op::Line, x1, y1, x2, y2, c};
}
Op F(float x1, float y1, float x2, float y2, int c) {
  return {Op::Fill, x1, y1, x2, y2, c};
}
// The radius travels in x2 and y2 stays 0: C(101, 101, 4, LightGrey) becomes {Circle, 101, 101, 4,
// 0, LightGrey}, and draw hands x2 to DrawCircle as the radius.
Op C(float x, float y, float r, int c) {
  return {Op::Circle, x, y, r, 0, c};
}

// A pixel with a colour. In Cases it is the colour expected after the step; in
// NoProbeOutsideTheListedPoints it is the colour painted before it.
struct Spot {
  int x, y, colour;
};

// The inputs of one level step and the picture it must leave. The drawn list is compared over the
// whole screen, while spots are literal pixels that do not depend on the drawing routines.
struct Case {
  std::string name;
  int level;
  float aboard;
  // Matters to the levels whose walls are timed: 14 changes around 250 and 15 at 150. The other
  // rows pass a plain 99.
  float meterTick;
  std::vector<Op> drawn;  // what the step must leave on a clean screen, in drawing order
  std::vector<Spot> spots;
};

// Replays one table entry on a screen. The entries must be replayed in list order, because a later
// one paints over an earlier one where they cross.
void draw(Screen& sc, const Op& op) {
  switch (op.kind) {
    case Op::Line:
      sc.DrawLine(op.x1, op.y1, op.x2, op.y2, op.colour);
      break;
    case Op::Fill:
      sc.FillBox(op.x1, op.y1, op.x2, op.y2, op.colour);
      break;
    case Op::Circle:
      sc.DrawCircle(op.x1, op.y1, op.x2, op.colour);
      break;
    case Op::Arc:
      break;
  }
}

// Each level's walls as the catalogue gives them, with a few pixels checked by hand: end points,
// midpoints, the pixels that an opening or a later line changes.
std::vector<Case> Cases() {
  // The order within a row decides the colour where lines meet. In level 4 the cyan line comes
  // after the red one, so (80, 230) ends up cyan; in level14_cyan the red floor comes second, so
  // the corner (100, 200) is red. A black entry cuts a gap: level15_open draws 10 to 630 in red,
  // then blackens 250 to 340, which leaves 249 and 341 as the last red pixels beside the opening.
  return {
      {"level1_bare", 1, 0, 99, {}, {}},
      {"level2",
       2,
       0,
       99,
       {L(100, 300, 400, 300, Red)},
       {{100, 300, Red}, {250, 300, Red}, {400, 300, Red}, {99, 300, Black}, {401, 300, Black}}},
      {"level3",
       3,
       0,
       99,
       {L(119, 150, 99, 450, Red), L(181, 150, 201, 450, Red), L(118, 150, 98, 450, Red),
        L(182, 150, 202, 450, Red)},
       {{119, 150, Red},
        {118, 150, Red},
        {99, 450, Red},
        {98, 450, Red},
        {181, 150, Red},
        {182, 150, Red},
        {201, 450, Red},
        {202, 450, Red},
        {120, 150, Black},
        {180, 150, Black},
        {119, 149, Black}}},
      {"level4",
       4,
       0,
       99,
       {L(10, 230, 630, 230, Red), L(80, 40, 80, 230, Cyan), L(560, 231, 560, 450, Cyan)},
       {{10, 230, Red},
        {320, 230, Red},
        {80, 230, Cyan},
        {80, 40, Cyan},
        {80, 135, Cyan},
        {560, 230, Red},
        {560, 231, Cyan},
        {560, 450, Cyan}}},
      {"level5_waiting",
       5,
       0,
       99,
       {L(100, 200, 630, 200, Red), L(100, 200, 100, 360, Cyan)},
       {{100, 200, Cyan},
        {101, 200, Red},
        {630, 200, Red},
        {100, 280, Cyan},
        {100, 360, Cyan},
        {100, 361, Black}}},
      {"level5_aboard",
       5,
       1,
       99,
       {L(100, 200, 630, 200, Red), L(100, 200, 100, 360, Red)},
       {{100, 200, Red}, {100, 280, Red}, {100, 360, Red}, {100, 361, Black}}},
      {"level6",
       6,
       0,
       99,
       {L(10, 230, 630, 230, Brown)},
       {{10, 230, Brown}, {320, 230, Brown}, {630, 230, Brown}}},
      {"level7",
       7,
       0,
       99,
       {L(10, 230, 560, 230, Red), L(80, 130, 630, 130, Red)},
       {{10, 230, Red},
        {560, 230, Red},
        {561, 230, Black},
        {80, 130, Red},
        {630, 130, Red},
        {79, 130, Black}}},
      {"level8",
       8,
       0,
       99,
       {F(109, 300, 229, 310, Red), F(500, 300, 630, 310, Red), L(10, 250, 630, 250, Brown)},
       {{109, 300, Red},
        {229, 310, Red},
        {108, 305, Black},
        {230, 305, Black},
        {499, 305, Black},
        {500, 300, Red},
        {565, 305, Red},
        {630, 310, Red},
        {320, 250, Brown}}},
      {"level9",
       9,
       0,
       99,
       {C(101, 101, 4, LightGrey)},
       {{101, 97, LightGrey}, {101, 101, Black}, {105, 101, LightGrey}}},
      {"level10",
       10,
       0,
       99,
       {L(10, 230, 251, 230, Red), L(282, 230, 630, 230, Red)},
       {{251, 230, Red}, {252, 230, Black}, {281, 230, Black}, {282, 230, Red}, {630, 230, Red}}},
      {"level11",
       11,
       0,
       99,
       {L(10, 150, 500, 350, Red), L(120, 130, 630, 330, Red), L(10, 151, 500, 351, Red),
        L(120, 131, 630, 331, Red)},
       {{10, 150, Red},
        {10, 151, Red},
        {500, 350, Red},
        {500, 351, Red},
        {120, 130, Red},
        {120, 131, Red},
        {630, 330, Red},
        {630, 331, Red},
        {501, 351, Black}}},
      {"level12",
       12,
       0,
       99,
       {L(99, 440, 99, 200, Red), L(201, 440, 201, 260, Red), L(201, 260, 400, 260, Red),
        L(99, 200, 460, 200, Red), L(400, 260, 400, 360, Red), L(460, 200, 460, 300, Red)},
       {{99, 440, Red},
        {99, 320, Red},
        {201, 440, Red},
        {201, 260, Red},
        {300, 260, Red},
        {460, 200, Red},
        {400, 360, Red},
        {400, 361, Black},
        {460, 300, Red},
        {460, 301, Black},
        {99, 441, Black}}},
      {"level13", 13, 0, 99, {C(101, 101, 4, LightGrey), C(399.5f, 100.5f, 4, LightGrey)}, {}},
      {"level14_red",
       14,
       0,
       249,
       {L(100, 200, 100, 40, Red), L(100, 200, 640, 200, Red)},
       {{100, 40, Red}, {100, 120, Red}, {639, 200, Red}, {100, 200, Red}}},
      {"level14_cyan",
       14,
       0,
       251,
       {L(100, 200, 100, 40, Cyan), L(100, 200, 640, 200, Red)},
       {{100, 40, Cyan}, {100, 199, Cyan}, {100, 200, Red}}},
      {"level14_open", 14, 1, 251, {L(100, 200, 640, 200, Red)}, {{100, 120, Black}}},
      {"level14_at_250", 14, 0, 250, {L(100, 200, 640, 200, Red)}, {{100, 120, Black}}},
      {"level15_closed", 15, 0, 150, {L(10, 250, 630, 250, Red)}, {{300, 250, Red}}},
      {"level15_open",
       15,
       0,
       149,
       {L(10, 250, 630, 250, Red), L(250, 250, 340, 250, Black)},
       {{249, 250, Red}, {250, 250, Black}, {340, 250, Black}, {341, 250, Red}}},
      {"level16", 16, 0, 99, {L(630, 40, 630, 450, Red)}, {{630, 245, Red}}},
      {"level17",
       17,
       0,
       99,
       {L(11, 40, 11, 140, Red), L(629, 140, 629, 240, Red), L(11, 240, 11, 340, Red),
        L(200, 40, 200, 340, Red), L(400, 40, 400, 340, Red)},
       {{200, 40, Red}, {200, 340, Red}, {400, 190, Red}, {200, 341, Black}}},
      {"level18",
       18,
       0,
       99,
       {L(10, 270, 170, 270, Red), L(430, 270, 630, 270, Red)},
       {{10, 270, Red},
        {170, 270, Red},
        {430, 270, Red},
        {630, 270, Red},
        {300, 140, Red},
        {300, 400, Red}}},
      {"level19", 19, 0, 99, {C(210, 250, 2, Red), C(100, 300, 2, Red)}, {}},
      {"level20", 20, 0, 99, {C(0, 0, 2, Red)}, {{0, 2, Red}, {2, 0, Red}}},
      {"level21", 21, 0, 99, {L(11, 40, 629, 450, Red)}, {{320, 245, Red}}},
      {"level22",
       22,
       0,
       99,
       {L(11, 40, 629, 450, Cyan), L(640, 40, 0, 450, Black), L(630, 41, 10, 449, Cyan)},
       {{11, 40, Cyan}, {629, 450, Cyan}, {630, 41, Cyan}, {10, 449, Cyan}}},
      {"level23", 23, 0, 99, {}, {}},
      {"level24", 24, 0, 99, {}, {}},
      {"level25",
       25,
       0,
       99,
       {L(10, 230, 630, 230, Red), L(0, 230, 70, 230, Black)},
       {{10, 230, Black}, {70, 230, Black}, {71, 230, Red}, {630, 230, Red}}},
  };
}

// The hazard state that a level begins with in these cases.
void startHazards(GameState& g) {
  // The table expects the balls one move further on than these values, since the step moves them
  // before it draws: ball A goes from (100, 100) to (101, 101) and ball B from (400, 100) to
  // (399.5, 100.5). A change here must be carried into the rows of levels 9 and 13.
  g.ballAX = 100, g.ballAY = 100;
  g.ballBX = 400, g.ballBY = 100;
  // Level 18 likewise expects both arc angles to have grown by 0.0075, to 1.5075 and 0.0075.
  g.arcStart = 1.5f, g.arcEnd = 0;
  // The walkers are expected at exactly these points in the row of level 19.
  g.walkerAX = 210, g.walkerAY = 250, g.walkerBX = 100, g.walkerBY = 300;
  g.box2InsetX = 630;
}

// Runs one step per case on a fresh rig, builds the expected picture from the row on a second
// screen, and compares the two pixel by pixel. A stray pixel anywhere fails the case, not just a
// missing wall.
TEST(LevelWalls, EachLevelDrawsItsCatalogueOnACleanScreen) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto rig = std::make_unique<test::TestRig>();
    GameState g;
    startHazards(g);
    g.level = static_cast<float>(c.level);
    g.passengerAboard = c.aboard;
    g.meterTick = c.meterTick;
    // An assertion rather than an expectation: a step that ended early would leave a partial
    // picture, and comparing it would only add noise. It ends the whole test, so later cases do
    // not run either.
    ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);

    auto expected = std::make_unique<Screen>();
    for (const Op& op : c.drawn) draw(*expected, op);
    // The arc of level 18 is added here because its table row lists just the two lines. The angles
    // are those of startHazards after one step.
    if (c.level == 18) expected->DrawArc(300, 270, 130, Red, 1.5075f, 0.0075f);

    const Screen& got = rig->s.screen;
    // Differences are counted and the first one is remembered, so a wrong wall gives one message
    // instead of one for each pixel.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        if (got.at(x, y) != expected->at(x, y)) {
          // The count is tested before it is raised, so this is true for the first difference
          // alone. The scan goes row by row, which makes that the topmost differing pixel, and the
          // leftmost in its row.
          if (differing++ == 0) firstX = x, firstY = y;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "): got "
                            << (differing ? int(got.at(firstX, firstY)) : 0) << ", expected "
                            << (differing ? int(expected->at(firstX, firstY)) : 0);
    // The expected screen was drawn with the same Screen routines as the level, so a fault in
    // DrawLine would appear on both sides and leave differing at 0. These fixed pixels would still
    // show it.
    for (const Spot& p : c.spots) {
      EXPECT_EQ(got.PixelColour(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST(LevelWalls, LevelsOutsideTheCatalogueDrawNothing) {
  // 0 and 26 lie just outside the range 1 to 25. 2.5 must not be cut down to level 2, whose red
  // line would then appear.
  for (float level : {0.0f, 26.0f, -3.0f, 2.5f}) {
    SCOPED_TRACE(level);
    auto rig = std::make_unique<test::TestRig>();
    GameState g;
    g.level = level;
    ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
    int drawn = 0;
    // Each pixel that is not 0 adds one to the sum.
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) drawn += rig->s.screen.pixels()[i] != 0;
    EXPECT_EQ(drawn, 0);
  }
}

// A tip probe fires only on the taxi's yellow at its own pixel.
TEST(LevelWalls, TipProbesCrashOnYellowOnly) {
  // Each probe is tried with yellow, which must end the step with a crash, and with five other
  // colours, which must let it run to its end.
  struct Probe {
    int level;
    float aboard;
    int x, y;
  };
  // Most of these points lie one pixel beyond the free end of a wall: the line of level 2 runs
  // from 100 to 400, so its probes are at 99 and 401. In level 10 they are the end pixels of the
  // two halves themselves, 251 and 282. The probe of level 5 needs the passenger aboard, hence the
  // 1.
  const Probe probes[] = {
      {2, 0, 99, 300},   {2, 0, 401, 300},  {3, 0, 119, 149},  {3, 0, 181, 149},
      {5, 1, 100, 361},  {7, 0, 79, 130},   {7, 0, 561, 230},  {10, 0, 251, 230},
      {10, 0, 282, 230}, {12, 0, 400, 361}, {12, 0, 460, 301},
  };
  for (const Probe& p : probes) {
    for (int colour : {Yellow, Black, Red, White, 12, 10}) {
      SCOPED_TRACE("level " + std::to_string(p.level) + " probe (" + std::to_string(p.x) + ", " +
                   std::to_string(p.y) + ") colour " + std::to_string(colour));
      auto rig = std::make_unique<test::TestRig>();
      GameState g;
      g.level = static_cast<float>(p.level);
      g.passengerAboard = p.aboard;
      g.meterTick = 99;
      // An impossible sweepPos shows whether the step ran on to its wrap test.
      g.sweepPos = 700;
      // A line with equal ends paints a single pixel. It must be there before the step, since the
      // probe reads what is on the screen.
      rig->s.screen.DrawLine(p.x, p.y, p.x, p.y, colour);
      Flow f = updateLevel(g, rig->s);
      if (colour == Yellow) {
        EXPECT_EQ(f, Flow::Crash);
        // The crash returns before the wrap test is reached, so the planted 700 is still there.
        EXPECT_EQ(g.sweepPos, 700) << "the step went on after the crash";
      } else {
        EXPECT_EQ(f, Flow::Continue);
        // Here the step did reach the wrap test, which put 700 back to 0. Without this check a
        // step that stopped early but reported Continue would pass.
        EXPECT_EQ(g.sweepPos, 0);
      }
    }
  }
}

TEST(LevelWalls, NoProbeOutsideTheListedPoints) {
  // Yellow all round the free ends of levels without probes, and beside the probe points of
  // levels with them: nothing fires.
  struct Fixture {
    int level;
    std::vector<Spot> yellow;
  };
  // The yellow pixels sit right beside real probe points: level 2 reads (99, 300) and (401, 300),
  // and its row paints 98 and 402 in the same row, then 99 and 401 one row off. Level 1 gets the
  // very points of level 2, which shows that a probe belongs to its level.
  const Fixture fixtures[] = {
      {1, {{99, 300, Yellow}, {401, 300, Yellow}, {300, 100, Yellow}}},
      {11, {{9, 150, Yellow}, {501, 350, Yellow}, {119, 130, Yellow}, {631, 330, Yellow}}},
      {12, {{99, 441, Yellow}, {201, 441, Yellow}, {400, 362, Yellow}, {461, 301, Yellow}}},
      {14, {{100, 39, Yellow}, {99, 200, Yellow}}},
      {17, {{200, 341, Yellow}, {400, 341, Yellow}}},
      {18, {{171, 270, Yellow}, {429, 270, Yellow}}},
      {2, {{98, 300, Yellow}, {402, 300, Yellow}, {99, 299, Yellow}, {401, 301, Yellow}}},
      {5, {{100, 361, Yellow}}},  // waiting: the hanging line is cyan and has no probe
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.level);
    auto rig = std::make_unique<test::TestRig>();
    GameState g;
    g.level = static_cast<float>(f.level);
    g.meterTick = 99;
    g.arcStart = 1.5f;
    for (const Spot& p : f.yellow) rig->s.screen.DrawLine(p.x, p.y, p.x, p.y, p.colour);
    EXPECT_EQ(updateLevel(g, rig->s), Flow::Continue);
  }
}

// Checks the order inside the step of level 10. Its probes lie on pixels that the halves cover, so
// if the halves were drawn first, red would hide the taxi's yellow and no crash could be seen.
TEST(LevelWalls, LevelTenReadsItsProbesBeforeTheHalvesAreDrawn) {
  // Red left from the frame before does not fire; the taxi's yellow over an end pixel does, and
  // then the halves are not drawn again in that frame.
  auto rig = std::make_unique<test::TestRig>();
  GameState g;
  g.level = 10;
  g.meterTick = 99;
  ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
  // The second step runs over the red that the first one left on 251 and 282, and must still
  // continue.
  ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
  EXPECT_EQ(rig->s.screen.PixelColour(251, 230), Red);

  // With the screen cleared, red at 100 or 400 could come only from a new drawing of the left half
  // (10 to 251) or the right half (282 to 630).
  rig->s.screen.ClearScreen();
  rig->s.screen.DrawLine(282, 230, 282, 230, Yellow);
  EXPECT_EQ(updateLevel(g, rig->s), Flow::Crash);
  EXPECT_EQ(rig->s.screen.PixelColour(282, 230), Yellow);
  EXPECT_EQ(rig->s.screen.PixelColour(100, 230), Black);
  EXPECT_EQ(rig->s.screen.PixelColour(400, 230), Black);

  // A taxi inside the opening that covers neither end pixel is safe.
  rig->s.screen.ClearScreen();
  // Fills the opening completely, from 252 to 281, so that the yellow touches both probe pixels
  // without covering either.
  rig->s.screen.FillBox(252, 225, 281, 235, Yellow);
  EXPECT_EQ(updateLevel(g, rig->s), Flow::Continue);
}

TEST(LevelWalls, LevelFiveLineTurnsRedAndArmsItsProbeWhenThePassengerBoards) {
  auto rig = std::make_unique<test::TestRig>();
  GameState g;
  g.level = 5;
  g.meterTick = 99;
  // One pixel below the line, which ends at y 360, so drawing the line does not cover it. The
  // pixel stays for both steps, and boarding is the one thing that changes between them.
  rig->s.screen.DrawLine(100, 361, 100, 361, Yellow);
  ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
  EXPECT_EQ(rig->s.screen.PixelColour(100, 300), Cyan);
  // The corner is shared with the red horizontal line. Cyan here means that the hanging line is
  // drawn after it.
  EXPECT_EQ(rig->s.screen.PixelColour(100, 200), Cyan);

  g.passengerAboard = 1;
  EXPECT_EQ(updateLevel(g, rig->s), Flow::Crash);
  // The line is drawn red before the probe reads.
  EXPECT_EQ(rig->s.screen.PixelColour(100, 300), Red);
  EXPECT_EQ(rig->s.screen.PixelColour(100, 200), Red);

  g.passengerAboard = 0;  // after a crash the passenger waits again
  rig->s.screen.ClearScreen();
  // The clearing also removed the yellow pixel, so this step checks that the colour goes back to
  // cyan, not that the probe is disarmed.
  ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
  EXPECT_EQ(rig->s.screen.PixelColour(100, 300), Cyan);
}

TEST(LevelWalls, TimedWallsFollowMeterTick) {
  // Local to this test; it hides the wider Case used by the first test.
  struct Case {
    int level;
    float tick, aboard;
    int x, y;
    int colour;  // Mark: the pixel kept the colour it had
  };
  // Level 14 has three ranges. Below 250 its wall is red whether or not the passenger is aboard,
  // at exactly 250 nothing is drawn there, and above 250 it is cyan while the passenger waits and
  // black once aboard. Level 15 has two: its opening is cut up to 149 and closed from 150 on,
  // whoever is aboard.
  const Case cases[] = {
      {14, 1, 0, 100, 120, Red},    {14, 149, 1, 100, 120, Red},   {14, 249, 0, 100, 120, Red},
      {14, 249, 1, 100, 40, Red},   {14, 250, 0, 100, 120, Mark},  {14, 250, 1, 100, 120, Mark},
      {14, 251, 0, 100, 120, Cyan}, {14, 251, 1, 100, 120, Black}, {14, 500, 0, 100, 41, Cyan},
      {14, 500, 1, 100, 41, Black}, {14, 250, 0, 100, 200, Red},   {14, 251, 1, 100, 200, Red},
      {15, 1, 0, 300, 250, Black},  {15, 149, 0, 250, 250, Black}, {15, 149, 1, 340, 250, Black},
      {15, 149, 0, 249, 250, Red},  {15, 149, 0, 341, 250, Red},   {15, 150, 0, 300, 250, Red},
      {15, 151, 0, 250, 250, Red},  {15, 500, 1, 340, 250, Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " meterTick " + std::to_string(int(c.tick)) +
                 " aboard " + std::to_string(int(c.aboard)) + " at (" + std::to_string(c.x) + ", " +
                 std::to_string(c.y) + ")");
    auto rig = std::make_unique<test::TestRig>();
    GameState g;
    g.level = static_cast<float>(c.level);
    g.meterTick = c.tick;
    g.passengerAboard = c.aboard;
    // Painting the whole screen tells a pixel that was left alone from one that was drawn black.
    // On a clean screen level 14 looks the same at 250 and at 251 with the passenger aboard; here
    // the first keeps Mark and the second turns Black.
    rig->s.screen.FillBox(0, 0, 639, 479, Mark);
    ASSERT_EQ(updateLevel(g, rig->s), Flow::Continue);
    EXPECT_EQ(rig->s.screen.PixelColour(c.x, c.y), c.colour);
  }
}

}  // namespace
}  // namespace hk
