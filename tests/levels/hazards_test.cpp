// The moving hazards, run frame by frame through the level step.
#include <gtest/gtest.h>

#include <cmath>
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

// One level in play: a rig with the screen and random numbers, and the game state the step works
// on. The constructor sets the level number and nothing else, so a test must fill in the start
// values its hazard needs before the first step.
struct Play {
  std::unique_ptr<test::TestRig> rig = std::make_unique<test::TestRig>();
  GameState g;
  Screen& sc() { return rig->s.screen; }
  // Runs one level step without touching the countdown; a test whose hazard follows meterTick
  // calls tick() first.
  Flow step() { return updateLevel(g, rig->s); }
  // The frame loop's countdown before the level step.
  void tick() {
    // The count runs 2, 1, 500, 499, so the step never sees 0.
    g.meterTick = g.meterTick - 1;
    if (g.meterTick == 0) g.meterTick = 500;
  }
  explicit Play(int level) { g.level = static_cast<float>(level); }
};

// Both ends of the box are included, so 300 to 310 is 11 rows. The coordinates are not clipped
// here; a caller near the edge has to clamp them to the screen itself.
int count(const Screen& sc, int colour, int x0 = 0, int y0 = 0, int x1 = ScreenWidth - 1,
          int y1 = ScreenHeight - 1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += sc.at(x, y) == colour;
  return n;
}

// Both ends are included, and equal ends test a single pixel.
bool columnIs(const Screen& sc, int x, int y0, int y1, int colour) {
  for (int y = y0; y <= y1; ++y)
    if (sc.at(x, y) != colour) return false;
  return true;
}

// ---- Level 8: the sliding bar -------------------------------------------------------------

TEST(SlidingBar, FollowsMeterTickOnePixelLeftPerFrameThenJumpsIntoTheBlock) {
  Play p(8);
  p.g.meterTick = 100;  // level start; the first frame's countdown makes it 99
  for (int frame = 1; frame <= 99; ++frame) {
    p.tick();
    ASSERT_EQ(p.step(), Flow::Continue);
    // The bar's left edge is meterTick + 10 and its right edge 120 further on: 99 gives columns
    // 109 to 229, which is 121 columns of 11 rows.
    const int left = static_cast<int>(p.g.meterTick) + 10;
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(columnIs(p.sc(), left, 300, 310, Red));
    ASSERT_TRUE(columnIs(p.sc(), left + 120, 300, 310, Red));
    // The column left of the bar is not reached yet, and the one right of it must have been
    // erased, or the bar would leave a trail as it moves left.
    ASSERT_TRUE(columnIs(p.sc(), left - 1, 300, 310, Black));
    ASSERT_TRUE(columnIs(p.sc(), left + 121, 300, 310, Black));
    // Exactly the bar and the fixed block are red in the band.
    ASSERT_EQ(count(p.sc(), Red, 10, 300, 499, 310), 121 * 11);
    if (frame == 1) {
      EXPECT_EQ(left, 109);
      EXPECT_EQ(count(p.sc(), Red, 109, 300, 229, 310), 121 * 11);
    }
  }
  EXPECT_EQ(p.g.meterTick, 1);
  EXPECT_TRUE(columnIs(p.sc(), 11, 300, 310, Red));
  EXPECT_TRUE(columnIs(p.sc(), 131, 300, 310, Red));

  p.tick();
  // The countdown went from 1 to 0 and was reset, so the bar is now at 510 to 630, wholly inside
  // the fixed block at 500 to 630.
  ASSERT_EQ(p.g.meterTick, 500);
  ASSERT_EQ(p.step(), Flow::Continue);
  // Hidden in the block, and its last place before the jump stays red.
  EXPECT_EQ(count(p.sc(), Red, 500, 300, 630, 310), 131 * 11);
  EXPECT_EQ(count(p.sc(), Red, 11, 300, 131, 310), 121 * 11);
  EXPECT_TRUE(columnIs(p.sc(), 132, 300, 310, Black));
  EXPECT_TRUE(columnIs(p.sc(), 499, 300, 310, Black));

  // Ten frames further on it has come out of the block's left edge.
  for (int i = 0; i < 20; ++i) {
    // Twenty countdowns take meterTick from 500 to 480, so the left edge is at 490, ten pixels
    // outside the block. The copy left at 11 to 131 is still untouched.
    p.tick();
    p.step();
  }
  EXPECT_EQ(p.g.meterTick, 480);
  EXPECT_TRUE(columnIs(p.sc(), 490, 300, 310, Red));
  EXPECT_TRUE(columnIs(p.sc(), 489, 300, 310, Black));
  EXPECT_EQ(count(p.sc(), Red, 11, 300, 131, 310), 121 * 11);
}

// ---- Levels 9 and 13: the drifting balls --------------------------------------------------

TEST(DriftingBalls, DriftAndWrap) {
  // Ball a moves by +1 in both directions, ball b by -0.5 across and +0.5 down. The fields are
  // compared exactly, which works because these steps and positions have exact binary values.
  struct Case {
    std::string name;
    int level;
    float ax, ay, bx, by;                  // before the frame
    float wantAX, wantAY, wantBX, wantBY;  // after it
    int wipedX, wipedY;                    // a point of the wiped box, or -1
  };
  // A limit is passed only when the moved value lies beyond it. Ball a at y 449 moves to 450 and
  // stays, while 450 moves to 451 and starts again at 50. Ball b at x 10.5 moves to 10 and stays,
  // while 10 moves to 9.5 and goes to 630. On level 9 ball b keeps its 7, 7, as it does not move
  // there.
  const Case cases[] = {
      {"a drifts", 9, 100, 100, 7, 7, 101, 101, 7, 7, -1, -1},
      {"a bottom", 9, 100, 450, 7, 7, 101, 50, 7, 7, 101, 451},
      {"a right", 9, 630, 200, 7, 7, 10, 201, 7, 7, 631, 201},
      {"a corner", 9, 630, 450, 7, 7, 10, 50, 7, 7, 631, 451},
      {"a at 450 stays", 9, 100, 449, 7, 7, 101, 450, 7, 7, -1, -1},
      {"a left of screen", 9, -20, 100, 7, 7, -19, 101, 7, 7, -1, -1},
      {"b drifts", 13, 100, 100, 300, 100, 101, 101, 299.5f, 100.5f, -1, -1},
      {"b left", 13, 100, 100, 10, 200, 101, 101, 630, 200.5f, 10, 200},
      {"b at 10.5 stays", 13, 100, 100, 10.5f, 200, 101, 101, 10, 200.5f, -1, -1},
      {"b bottom", 13, 100, 100, 300, 450, 101, 101, 299.5f, 50, 300, 450},
      {"b below 10 after a hit", 13, 100, 100, 5, 200, 101, 101, 630, 200.5f, 5, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play p(c.level);
    p.g.ballAX = c.ax, p.g.ballAY = c.ay, p.g.ballBX = c.bx, p.g.ballBY = c.by;
    ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.ballAX, c.wantAX);
    EXPECT_EQ(p.g.ballAY, c.wantAY);
    EXPECT_EQ(p.g.ballBX, c.wantBX);
    EXPECT_EQ(p.g.ballBY, c.wantBY);
    // A wipedX of -1 means no wrap and so nothing to look for. The box reaches 6 pixels each way
    // and is clamped since count does not clip: x 5 would otherwise start at -1.
    if (c.wipedX >= 0) {
      // The ball drawn at its old place this frame is wiped out again.
      EXPECT_EQ(count(p.sc(), LightGrey, std::max(0, c.wipedX - 6), c.wipedY - 6,
                      std::min(639, c.wipedX + 6), std::min(479, c.wipedY + 6)),
                0);
    }
  }
}

TEST(DriftingBalls, RingsWipeMostOfTheBallsTrail) {
  Play p(13);
  // After 300 steps ball a has moved 300 each way and ball b 150, so neither comes to a wrap
  // during the run.
  p.g.ballAX = 50, p.g.ballAY = 60, p.g.ballBX = 500, p.g.ballBY = 60;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(p.step(), Flow::Continue);
  // The newest picture of each ball is whole (28 pixels of a radius-4 circle); of the 299
  // pictures before it the rings leave only scattered pixels.
  for (float x : {p.g.ballAX, p.g.ballBX}) {
    const int cx = RoundCoord(x), cy = RoundCoord(p.g.ballAY);
    // One part of the circle's outline, mirrored by the signs below into the other parts. Offsets
    // with a 0 simply test the same pixel twice.
    const int offsets[][2] = {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {3, 2}, {4, 1}, {4, 0}};
    for (auto [dx, dy] : offsets) {
      for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
          EXPECT_EQ(p.sc().PixelColour(cx + sx * dx, cy + sy * dy), LightGrey);
        }
      }
    }
    EXPECT_EQ(p.sc().PixelColour(cx, cy - 4), LightGrey);
    EXPECT_EQ(p.sc().PixelColour(cx, cy - 5), Black);
    EXPECT_EQ(p.sc().PixelColour(cx, cy - 6), Black);
  }
  // Two whole pictures and at most some 300 stray pixels: a trail left standing would be far above
  // that, with two balls drawn in each of 300 frames.
  EXPECT_LT(count(p.sc(), LightGrey), 2 * 28 + 300);
}

TEST(DriftingBalls, AHitMovesTheBallFiftyBeforeTheCrashAndTheShiftStays) {
  struct Case {
    std::string name;
    int level;
    float ax, ay, bx, by;
    int yellowX, yellowY;
    float wantAX, wantBX;
    float nextAX, nextBX;  // after one more frame without the taxi
  };
  // The yellow pixel is on the centre after the move. Ball a goes from 29 to 30, hits, and is put
  // at -20; the next frame makes it -19, as there is no wrap on the left. In the second case ball
  // b still stands at 300 after the crash, so the step ended before its move. Ball b goes from
  // 55.5 to 55, then 5, and the next frame's 4.5 is below 10 and wraps to 630.
  const Case cases[] = {
      {"ball a", 9, 29, 99, 0, 0, 30, 100, -20, 0, -19, 0},
      {"ball a on 13 skips ball b", 13, 29, 99, 300, 100, 30, 100, -20, 300, -19, 299.5f},
      {"ball b", 13, 300, 300, 55.5f, 99.5f, 55, 100, 301, 5, 302, 630},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play p(c.level);
    p.g.ballAX = c.ax, p.g.ballAY = c.ay, p.g.ballBX = c.bx, p.g.ballBY = c.by;
    p.sc().DrawLine(c.yellowX, c.yellowY, c.yellowX, c.yellowY, Yellow);
    // A step that ran to its end would set this back to 0, as 700 is past the sweep limit.
    p.g.sweepPos = 700;  // shows whether the step ran on
    ASSERT_EQ(p.step(), Flow::Crash);
    EXPECT_EQ(p.g.ballAX, c.wantAX);
    EXPECT_EQ(p.g.ballBX, c.wantBX);
    EXPECT_EQ(p.g.sweepPos, 700);
    // Takes the yellow pixel away, so the next step shows the shifted position carried on without
    // a second hit.
    p.sc().ClearScreen();
    ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.ballAX, c.nextAX);
    EXPECT_EQ(p.g.ballBX, c.nextBX);
  }
}

TEST(DriftingBalls, OnlyTheCentrePixelAndOnlyYellowHits) {
  // Yellow around the centre, or another colour on it, does not hit.
  for (int colour : {Red, Mark, White, Green, Cyan}) {
    SCOPED_TRACE(colour);
    Play p(9);
    // The move takes the ball to 200, 200, the pixel painted next; the yellow boxes fill the
    // columns on both sides of it.
    p.g.ballAX = 199, p.g.ballAY = 199;
    p.sc().DrawLine(200, 200, 200, 200, colour);
    p.sc().FillBox(199, 199, 199, 201, Yellow);
    p.sc().FillBox(201, 199, 201, 201, Yellow);
    EXPECT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.ballAX, 200);
  }
}

// ---- Levels 16 and 17: the curtain, the sweepers and the wrap ------------------------------

TEST(RedCurtain, GrowsFromTheRightAndWrapsInFrame4777) {
  Play p(16);
  int wrapFrame = 0;
  // The loop ends at the first wrap; the bound of 5000 keeps it finite if no wrap comes, and the
  // check after it then fails on 0.
  for (int frame = 1; frame <= 5000 && !wrapFrame; ++frame) {
    const float before = p.g.sweepPos;
    ASSERT_EQ(p.step(), Flow::Continue);
    // Each frame adds 0.13 first, so a value of exactly 0 afterwards can only come from the wrap.
    // 621 / 0.13 is about 4776.9, hence frame 4777.
    if (p.g.sweepPos == 0) {
      wrapFrame = frame;
      EXPECT_GT(before + 0.13f, 621.0f);
    } else {
      ASSERT_EQ(p.g.sweepPos, before + 0.13f);
      ASSERT_TRUE(columnIs(p.sc(), RoundCoord(630 - p.g.sweepPos), 40, 450, Red));
    }
    if (frame == 8) {
      // Eight frames bring sweepPos to 1.04. The columns 630 - sweepPos round to 630 at first and
      // to 629 from about 0.5 on, and rows 40 to 450 make 411 pixels each.
      EXPECT_EQ(count(p.sc(), Red), 2 * 411);  // 630 then 629
    }
  }
  EXPECT_EQ(wrapFrame, 4777);
  // By then the whole playfield is red, and nothing outside the columns was touched.
  EXPECT_EQ(count(p.sc(), Red, 10, 40, 630, 450), 621 * 411);
  // Once sweepPos is over 620.5, 630 - sweepPos rounds to 9, one column beyond the playfield's
  // left side.
  EXPECT_EQ(count(p.sc(), Red), 621 * 411 + 411);  // column 9 from the last frames
}

TEST(Sweepers, WrapInFrame1036AndAreDrawnAtTheirStartBordersThen) {
  Play p(17);
  for (int frame = 1; frame <= 1035; ++frame) {
    const float before = p.g.sweepPos;
    ASSERT_EQ(p.step(), Flow::Continue);
    ASSERT_EQ(p.g.sweepPos, before + 0.6f);
    // 1035 steps of 0.6 come to about 621, and the wrap needs a value above that, so one more
    // frame is required. This check makes sure that rounding has not carried the sum over the
    // limit early.
    ASSERT_LE(p.g.sweepPos, 621.0f);
  }
  // Before the wrap the sweepers are far from their starting borders, so these columns are not
  // fully red; finding them red after the next step shows the sweepers drawn at the new position
  // in the wrap frame itself.
  EXPECT_FALSE(columnIs(p.sc(), 10, 40, 140, Red));
  EXPECT_FALSE(columnIs(p.sc(), 630, 140, 240, Red));
  ASSERT_EQ(p.step(), Flow::Continue);
  EXPECT_EQ(p.g.sweepPos, 0);
  EXPECT_TRUE(columnIs(p.sc(), 10, 40, 140, Red));
  EXPECT_TRUE(columnIs(p.sc(), 630, 140, 240, Red));
  EXPECT_TRUE(columnIs(p.sc(), 10, 240, 340, Red));
  EXPECT_TRUE(columnIs(p.sc(), 8, 40, 140, Black));
  EXPECT_TRUE(columnIs(p.sc(), 632, 140, 240, Black));
  EXPECT_TRUE(columnIs(p.sc(), 200, 40, 340, Red));
  EXPECT_TRUE(columnIs(p.sc(), 400, 40, 340, Red));
}

TEST(Sweepers, EachSweeperIsTwoPixelsWideOnceUnderWay) {
  Play p(17);
  for (int frame = 1; frame <= 300; ++frame) ASSERT_EQ(p.step(), Flow::Continue);
  // sweepPos is about 180: the upper and lower bands hold the sweeper and the fixed line at 200
  // only; the middle band the sweeper near x 450 and both fixed lines' ends above 240.
  const int upper = count(p.sc(), Red, 0, 41, 639, 139);
  const int lower = count(p.sc(), Red, 0, 241, 639, 339);
  EXPECT_EQ(upper, 2 * 99 + 2 * 99);
  EXPECT_EQ(lower, 2 * 99 + 2 * 99);
  EXPECT_EQ(count(p.sc(), Red, 0, 141, 639, 239), 2 * 99 + 2 * 99);
}

TEST(SweepWrap, RunsOnEveryLevel) {
  // sweepPos is 0 outside 16 and 17 in play; a value past the limit shows the test is there.
  for (int level = 1; level <= 26; ++level) {
    SCOPED_TRACE(level);
    Play p(level);
    // These give the hazards that read them usable start values, as the same setup is stepped on
    // every level.
    p.g.meterTick = 99;
    p.g.arcStart = 1.5f;
    p.g.box2InsetX = 630;
    p.g.sweepPos = 621.5f;
    ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.sweepPos, 0);
    // The second run starts at 0 and shows the opposite: off levels 16 and 17 nothing moves
    // sweepPos from there.
    Play q(level);
    q.g.sweepPos = 0;
    q.g.meterTick = 99;
    ASSERT_EQ(q.step(), Flow::Continue);
    if (level != 16 && level != 17) {
      EXPECT_EQ(q.g.sweepPos, 0);
    }
  }
}

// ---- Level 18: the rotating arc ------------------------------------------------------------

bool redNear(const Screen& sc, float angle) {
  // The arc has its centre at 300, 270 and a radius of 130, with angles in radians. Screen rows
  // grow downwards, so the sine is subtracted to make angles turn anticlockwise. The 3 by 3 box
  // allows for rounding in how the arc is drawn.
  const int x = RoundCoord(300 + 130 * std::cos(angle)),
            y = RoundCoord(270 - 130 * std::sin(angle));
  return count(sc, Red, x - 1, y - 1, x + 1, y + 1) > 0;
}

TEST(RotatingArc, WrapsIn627And827ThenEvery827) {
  Play p(18);
  // Both ends move by 0.0075 a frame. The start needs 627 frames from 1.5 to reach 6.2025 and the
  // end needs 827 from 0, where each wraps to 0; from then on both take 827 frames a turn.
  p.g.arcStart = 1.5f, p.g.arcEnd = 0;
  std::vector<int> startWraps, endWraps;
  for (int frame = 1; frame <= 2500; ++frame) {
    const float s0 = p.g.arcStart, e0 = p.g.arcEnd;
    ASSERT_EQ(p.step(), Flow::Continue);
    // An end is 0 after a step only when it has just wrapped. The other end is checked then, to
    // show that the two keep their distance: at frame 627 the end is at 627 * 0.0075 = 4.7025.
    if (p.g.arcStart == 0) {
      startWraps.push_back(frame);
      EXPECT_NEAR(p.g.arcEnd, 4.7025f, 1e-4f);
    } else {
      ASSERT_EQ(p.g.arcStart, s0 + 0.0075f);
    }
    if (p.g.arcEnd == 0) {
      endWraps.push_back(frame);
      EXPECT_NEAR(p.g.arcStart, 1.5f, 1e-4f);
    } else {
      ASSERT_EQ(p.g.arcEnd, e0 + 0.0075f);
    }
  }
  EXPECT_EQ(startWraps, (std::vector<int>{627, 1454, 2281}));
  EXPECT_EQ(endWraps, (std::vector<int>{827, 1654, 2481}));
}

TEST(RotatingArc, TheOpeningTurnsAndTheOldArcIsErased) {
  Play p(18);
  p.g.arcStart = 1.5f, p.g.arcEnd = 0;
  ASSERT_EQ(p.step(), Flow::Continue);
  // Red runs from arcStart to arcEnd, so the opening is first at about 0 to 1.5, with 0.75 inside
  // it and 2.25 on the arc. After 200 frames, a turn of 1.5, the two have changed places, which
  // also proves that the old arc was erased.
  EXPECT_TRUE(redNear(p.sc(), 2.25f));
  EXPECT_TRUE(redNear(p.sc(), 3.14f));
  EXPECT_FALSE(redNear(p.sc(), 0.75f));
  for (int frame = 2; frame <= 200; ++frame) ASSERT_EQ(p.step(), Flow::Continue);
  // The opening now runs from 1.5 to 3.0.
  EXPECT_FALSE(redNear(p.sc(), 2.25f));
  EXPECT_TRUE(redNear(p.sc(), 0.75f));
  EXPECT_TRUE(redNear(p.sc(), 4.0f));
  // The leftmost point of the circle, 300 - 130, at an angle of about 3.14 and so just past the
  // opening's end at 3.0.
  EXPECT_TRUE(columnIs(p.sc(), 170, 270, 270, Red));
}

// ---- Level 19: the random walkers ----------------------------------------------------------

TEST(RandomWalkers, TwoDrawsAFrameWalkerAFirstEachLeavingATrail) {
  Play p(19);
  p.g.walkerAX = 210, p.g.walkerAY = 250, p.g.walkerBX = 100, p.g.walkerBY = 300;
  p.rig->s.random.SeedRandom(43210.5f);
  // A second generator with the same seed predicts the step's draws, so it must be asked in the
  // same order: walker a, then walker b.
  RandomNumbers ref;
  ref.SeedRandom(43210.5f);
  // Indexed by direction 1 to 4, for right, left, down and up; entry 0 is only a filler. A draw of
  // 0.6 gives 1 + Floor(2.4) = 3, a step of 2 down.
  const float dx[] = {0, 2, -2, 0, 0}, dy[] = {0, 0, 0, 2, -2};
  for (int frame = 1; frame <= 400; ++frame) {
    SCOPED_TRACE(frame);
    const float ax = p.g.walkerAX, ay = p.g.walkerAY, bx = p.g.walkerBX, by = p.g.walkerBY;
    const int dirA = 1 + static_cast<int>(Floor(4 * ref.Random()));
    const int dirB = 1 + static_cast<int>(Floor(4 * ref.Random()));
    ASSERT_EQ(p.step(), Flow::Continue);
    ASSERT_EQ(p.g.walkerADir, dirA);
    ASSERT_EQ(p.g.walkerBDir, dirB);
    ASSERT_EQ(p.g.walkerAX, ax + dx[dirA]);
    ASSERT_EQ(p.g.walkerAY, ay + dy[dirA]);
    ASSERT_EQ(p.g.walkerBX, bx + dx[dirB]);
    ASSERT_EQ(p.g.walkerBY, by + dy[dirB]);
    // Equal states show that the step used exactly two draws; an extra one would shift every later
    // direction.
    ASSERT_EQ(p.rig->s.random.state(), ref.state());
    // Drawn where it stood before the step, and never erased.
    ASSERT_EQ(p.sc().PixelColour(ax, ay - 2), Red);
    ASSERT_EQ(p.sc().PixelColour(bx + 2, by), Red);
  }
  EXPECT_EQ(p.sc().PixelColour(210, 248), Red);
  EXPECT_EQ(p.sc().PixelColour(100, 302), Red);
}

// ---- Level 20: the chaser ------------------------------------------------------------------

TEST(Chaser, MovesOnlyWithThePassengerAboardAndRestsAtTheTaxisCorner) {
  struct Case {
    std::string name;
    float startX, startY, taxiX, taxiY;
  };
  const Case cases[] = {
      {"from the corner", 0, 0, 300, 100},          {"fractional taxi", 0, 0, 250.4f, 321.9f},
      {"taxi above left", 400, 300, 100.1f, 60.6f}, {"taxi straight below", 300, 50, 300, 400},
      {"taxi on the same row", 20, 200, 500, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play p(20);
    p.g.chaserX = c.startX, p.g.chaserY = c.startY;
    p.g.taxiX = c.taxiX, p.g.taxiY = c.taxiY;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.chaserX, c.startX);
    EXPECT_EQ(p.g.chaserY, c.startY);
    // The chaser is drawn even while it stands still.
    EXPECT_EQ(p.sc().PixelColour(c.startX, c.startY + 2), Red);

    p.g.passengerAboard = 1;
    // 3000 frames of 0.27 cover 810 pixels on each axis, more than the longest way in the table,
    // which is 480.
    for (int i = 0; i < 3000; ++i) {
      const float x0 = p.g.chaserX, y0 = p.g.chaserY;
      ASSERT_EQ(p.step(), Flow::Continue);
      // The bound is slightly over the step of 0.27 to leave room for float rounding.
      ASSERT_LE(std::fabs(p.g.chaserX - x0), 0.2701f);
      ASSERT_LE(std::fabs(p.g.chaserY - y0), 0.2701f);
    }
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(p.step(), Flow::Continue);
      // The order of the tests decides the resting side. Across, the step left comes before the
      // step right, so a chaser that has arrived never ends left of the taxi; down comes before
      // up, so it never ends below it.
      EXPECT_GE(p.g.chaserX, c.taxiX);
      EXPECT_LE(p.g.chaserX - c.taxiX, 0.2701f);
      EXPECT_LE(p.g.chaserY, c.taxiY);
      EXPECT_LE(c.taxiY - p.g.chaserY, 0.2701f);
    }
  }
}

TEST(Chaser, TestsEachAxisInOrderWithTheValuesOfTheMoment) {
  Play p(20);
  p.g.passengerAboard = 1;
  p.g.taxiX = 100, p.g.taxiY = 100;
  // Across, 100.1 is right of the taxi and goes to 99.83, which is now left of it, so the same
  // step adds 0.27 again. The expected values repeat the float operations in that order, since the
  // sum need not be exactly the starting value.
  p.g.chaserX = 100.1f, p.g.chaserY = 99.9f;
  ASSERT_EQ(p.step(), Flow::Continue);
  // Left past the taxi, then back right; down past it, then back up.
  EXPECT_EQ(p.g.chaserX, (100.1f - 0.27f) + 0.27f);
  EXPECT_EQ(p.g.chaserY, (99.9f + 0.27f) - 0.27f);
}

// ---- Levels 21 and 22: the spinning lines --------------------------------------------------

TEST(SpinningLines, ReachTheCornerIn886AndStartOverIn1471) {
  for (int level : {21, 22}) {
    SCOPED_TRACE(level);
    Play p(level);
    // The start value for the second line, which only level 22 moves.
    p.g.box2InsetX = 630;
    int reach = 0;
    std::vector<int> resets;
    for (int frame = 1; frame <= 3000; ++frame) {
      const float i0 = p.g.boxInsetX, j0 = p.g.boxInsetY;
      ASSERT_EQ(p.step(), Flow::Continue);
      // The first leg takes 620 / 0.7, about 885.7, so 886 frames, and the second inset already
      // gets its first 0.7 in that frame. It needs 586 such steps to pass 410, the last one in
      // frame 886 + 585 = 1471.
      if (p.g.boxInsetX == 620 && i0 < 620) {
        reach = reach ? reach : frame;
        EXPECT_EQ(p.g.boxInsetY, 0.7f);
      }
      if (p.g.boxInsetX == 0 && p.g.boxInsetY == 0) {
        resets.push_back(frame);
        EXPECT_EQ(i0, 620);
        EXPECT_GE(j0 + 0.7f, 410.0f);
      }
    }
    EXPECT_EQ(reach, 886);
    EXPECT_EQ(resets, (std::vector<int>{1471, 2942}));
  }
}

TEST(SpinningLines, TurnAtTheCornerAndStartOverAtTheLimitsThemselves) {
  struct Case {
    std::string name;
    float i, j, wantI, wantJ;
  };
  // Starting points one step short of each limit. The two assertions confirm that adding 0.7 gives
  // the limit exactly in float arithmetic; otherwise the cases named exactly would not test
  // equality.
  const float toCorner = 620.0f - 0.7f, toEnd = 410.0f - 0.7f;
  ASSERT_EQ(toCorner + 0.7f, 620.0f);
  ASSERT_EQ(toEnd + 0.7f, 410.0f);
  // Reaching a limit is enough to turn: 620 is held and the other inset grows in the same frame,
  // and 410 sends both back to 0. A value 0.1 short of the end just goes on.
  const Case cases[] = {
      {"along the top", 100, 0, 100 + 0.7f, 0},
      {"reaches 620 exactly", toCorner, 0, 620, 0.7f},
      {"held at 620", 620, 5, 620, 5 + 0.7f},
      {"reaches 410 exactly", 620, toEnd, 0, 0},
      {"just short of 410", 620, toEnd - 0.1f, 620, (toEnd - 0.1f) + 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play p(21);
    p.g.boxInsetX = c.i, p.g.boxInsetY = c.j;
    ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.boxInsetX, c.wantI);
    EXPECT_EQ(p.g.boxInsetY, c.wantJ);
  }
}

TEST(SpinningLines, OnlyTheCurrentLineIsOnTheScreen) {
  struct Case {
    int level;
    int colour;
  };
  for (const Case& c : {Case{21, Red}, Case{22, Cyan}}) {
    SCOPED_TRACE(c.level);
    Play p(c.level);
    p.g.box2InsetX = 630;
    for (int frame = 1; frame <= 1600; ++frame) {
      ASSERT_EQ(p.step(), Flow::Continue);
      // Comparing whole screens is slow, so only every 97th frame is looked at; the steps between
      // still run and could leave traces.
      if (frame % 97 != 0) continue;
      // An empty screen with just the current line is the reference. The line's ends lie opposite
      // each other around the centre, so both move as the insets grow.
      Screen fresh;
      fresh.DrawLine(p.g.boxInsetX + 10, p.g.boxInsetY + 40, 630 - p.g.boxInsetX,
                     450 - p.g.boxInsetY, c.colour);
      if (c.level == 22) {
        fresh.DrawLine(p.g.box2InsetX + 10, p.g.box2InsetY + 40, 630 - p.g.box2InsetX,
                       450 - p.g.box2InsetY, c.colour);
      }
      // The two lines of 22 cross at the centre, where the second one's erase may cut the
      // first; allow for those few pixels only.
      const int got = count(p.sc(), c.colour), want = count(fresh, c.colour);
      if (c.level == 21) {
        ASSERT_EQ(got, want) << "frame " << frame;
      } else {
        ASSERT_LE(got, want) << "frame " << frame;
        ASSERT_GE(got, want - 3) << "frame " << frame;
      }
      // The pixels of the two line colours together must equal those of the level's own, so none
      // of the other colour is present.
      ASSERT_EQ(count(p.sc(), Red) + count(p.sc(), Cyan), got);
    }
  }
}

TEST(SpinningLines, TheSecondLineOfLevel22Runs885FramesAhead) {
  Play p(22);
  // An inset of 630 is already past 620, so the first step puts the second line at 620 and 0.7.
  // The first line gets there in frame 886, which is where the 885 frames between them come from.
  p.g.boxInsetX = 0, p.g.boxInsetY = 0, p.g.box2InsetX = 630, p.g.box2InsetY = 0;
  struct Insets {
    float i1, j1, i2, j2;
  };
  std::vector<Insets> frames;
  for (int frame = 1; frame <= 3200; ++frame) {
    ASSERT_EQ(p.step(), Flow::Continue);
    frames.push_back({p.g.boxInsetX, p.g.boxInsetY, p.g.box2InsetX, p.g.box2InsetY});
  }
  EXPECT_EQ(frames[0].i2, 620);
  EXPECT_EQ(frames[0].j2, 0.7f);
  for (std::size_t n = 0; n + 885 < frames.size(); ++n) {
    ASSERT_EQ(frames[n].i2, frames[n + 885].i1) << "frame " << n + 1;
    ASSERT_EQ(frames[n].j2, frames[n + 885].j1) << "frame " << n + 1;
  }
  // The first frame's erase of the second line reaches the screen edge without harm.
  Play q(22);
  q.g.box2InsetX = 630;
  // On a screen full of Mark, a black pixel can only come from the erase. The old line starts at x
  // 630 + 10 = 640, one past the last column, and ends at 0, 450.
  q.sc().FillBox(0, 0, 639, 479, Mark);
  ASSERT_EQ(q.step(), Flow::Continue);
  EXPECT_EQ(q.sc().PixelColour(639, 41), Black);
  EXPECT_EQ(q.sc().PixelColour(0, 450), Black);
  EXPECT_EQ(q.sc().PixelColour(630, 41), Cyan);
}

// ---- Level 23: the extra pull --------------------------------------------------------------

TEST(ExtraPull, AddsToVelYWhateverTheTaxiDoes) {
  struct Case {
    std::string name;
    float taxiY, velY, gearDown, aboard;
    bool onPad;
  };
  const Case cases[] = {
      {"falling", 100, 0.2f, 0, 0, false},
      {"climbing", 300, -0.3f, 0, 1, false},
      {"resting on the pad", 389.9999f, 0, 1, 0, true},
      {"on the pad with the passenger", 389.9999f, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play p(23);
    p.g.taxiX = 150, p.g.taxiY = c.taxiY, p.g.velY = c.velY;
    p.g.gearDown = c.gearDown, p.g.passengerAboard = c.aboard;
    if (c.onPad) p.sc().DrawBox(100, 400, 200, 449, 2);
    // The sum is built up by the same repeated float addition as in the step, so it can be
    // compared exactly; velY + 10 * 0.0005 might differ in the last bits.
    float want = c.velY;
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(p.step(), Flow::Continue);
      want = want + 0.0005f;
      ASSERT_EQ(p.g.velY, want);
    }
    // The step changes the speed only; moving the taxi is not part of it.
    EXPECT_EQ(p.g.taxiY, c.taxiY);
  }
}

// ---- Level 24: the random reversal ---------------------------------------------------------

float seedGivingFirstDraw(bool fifty) {
  // Tries the seeds 0, 1, 2 and so on until the first draw fits. There is no upper bound, so it
  // relies on some seed giving the wanted draw; about one in 200 gives 50.
  for (float seed = 0;; seed += 1) {
    RandomNumbers r;
    r.SeedRandom(seed);
    if ((Floor(200 * r.Random()) == 50) == fifty) return seed;
  }
}

TEST(RandomReversal, ReversesOnlyOnADrawOfExactly50) {
  for (bool fifty : {true, false}) {
    for (float velX : {0.25f, -0.013f, 0.0f}) {
      SCOPED_TRACE(std::string(fifty ? "draw 50" : "other draw") + " velX " + std::to_string(velX));
      Play p(24);
      p.rig->s.random.SeedRandom(seedGivingFirstDraw(fifty));
      p.g.velX = velX;
      ASSERT_EQ(p.step(), Flow::Continue);
      EXPECT_EQ(p.g.reverseDraw == 50, fifty);
      EXPECT_EQ(p.g.velX, fifty ? -velX : velX);
      // Reversing 0 must not leave a negative zero. The comparison above cannot tell, since -0
      // equals 0, so the sign bit is looked at.
      EXPECT_FALSE(std::signbit(p.g.velX) && velX == 0);
    }
  }
}

TEST(RandomReversal, OneDrawAFrameOverALongRun) {
  Play p(24);
  p.rig->s.random.SeedRandom(777.25f);
  RandomNumbers ref;
  ref.SeedRandom(777.25f);
  p.g.velX = 0.37f;
  int reversals = 0;
  for (int frame = 1; frame <= 6000; ++frame) {
    const float draw = static_cast<float>(Floor(200 * ref.Random()));
    const float v0 = p.g.velX;
    ASSERT_EQ(p.step(), Flow::Continue);
    ASSERT_EQ(p.g.reverseDraw, draw);
    ASSERT_EQ(p.g.velX, draw == 50 ? -v0 : v0);
    reversals += draw == 50;
  }
  // With a chance of 1 in 200, about 30 reversals are expected in 6000 frames; a floor of 5 makes
  // sure the run has really met some.
  EXPECT_GT(reversals, 5);
  EXPECT_EQ(p.rig->s.random.state(), ref.state());
}

// ---- Level 25: the sliding gap -------------------------------------------------------------

TEST(SlidingGap, SlidesTurnsAtItsLimitsAndAlwaysCovers71Pixels) {
  Play p(25);
  p.g.gapX = 0, p.g.gapSpeed = 0;  // as the program starts
  std::vector<int> turnsLeft, turnsRight;
  for (int frame = 1; frame <= 3000; ++frame) {
    SCOPED_TRACE(frame);
    const float x0 = p.g.gapX, v0 = p.g.gapSpeed;
    p.sc().ClearScreen();
    // Fills the row with a marker, so that black pixels in it can only be the gap; the parts of
    // the row outside the wall would otherwise be black too and be counted.
    p.sc().DrawLine(0, 230, 639, 230, Mark);
    ASSERT_EQ(p.step(), Flow::Continue);
    int first = -1, black = 0;
    for (int x = 0; x < ScreenWidth; ++x) {
      if (p.sc().at(x, 230) == Black) {
        if (first < 0) first = x;
        ++black;
      }
    }
    ASSERT_EQ(black, 71);
    // The gap is drawn at the position from before the move, so x0 is the value to compare with.
    ASSERT_EQ(first, RoundCoord(x0));
    ASSERT_EQ(p.sc().PixelColour(first + 70, 230), Black);
    // The first frame starts with speed 0 and only sets it to 0.75, so the gap is still at 0 in
    // the second.
    if (frame <= 2) {
      EXPECT_EQ(first, 0);
    }
    EXPECT_LE(x0, 560.25f);
    if (frame > 748) {
      EXPECT_GE(x0, 9.75f);
    }
    if (p.g.gapSpeed != v0) {
      if (p.g.gapSpeed < 0) {
        turnsLeft.push_back(frame);
        EXPECT_EQ(p.g.gapX, 560.25f);
      } else {
        turnsRight.push_back(frame);
        // The turn in frame 1 is the start from speed 0 at position 0, not an arrival at the left
        // limit.
        if (frame > 1) {
          EXPECT_EQ(p.g.gapX, 9.75f);
        }
      }
    }
  }
  // From frame 2 on the gap moves 0.75 a frame: 747 moves reach 560.25 in frame 748. The way back
  // to 9.75 takes 550.5 / 0.75 = 734 frames, so the turns follow at 1482, 2216 and 2950.
  EXPECT_EQ(turnsRight, (std::vector<int>{1, 1482, 2950}));
  EXPECT_EQ(turnsLeft, (std::vector<int>{748, 2216}));
}

TEST(SlidingGap, ContinuesFromWhereItWasLeftAndTurnsAtTheLimitsThemselves) {
  struct Case {
    float gapX, gapSpeed, wantX, wantSpeed;
  };
  // Standing on a limit is enough to turn: 10.75 moves to 10 and gets speed 0.75, while 11.5 moves
  // to 10.75 and goes on. With speed 0 the gap stays where it is and only receives a direction,
  // 0.75 at 5 and -0.75 at 560.
  const Case cases[] = {
      {300.75f, -0.75f, 300, -0.75f},
      {300, 0.75f, 300.75f, 0.75f},
      {10.75f, -0.75f, 10, 0.75f},
      {11.5f, -0.75f, 10.75f, -0.75f},
      {559.25f, 0.75f, 560, -0.75f},
      {558.5f, 0.75f, 559.25f, 0.75f},
      {5, 0, 5, 0.75f},
      {560, 0, 560, -0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapX);
    Play p(25);
    p.g.gapX = c.gapX, p.g.gapSpeed = c.gapSpeed;
    ASSERT_EQ(p.step(), Flow::Continue);
    EXPECT_EQ(p.g.gapX, c.wantX);
    EXPECT_EQ(p.g.gapSpeed, c.wantSpeed);
    // Drawn where it stood before it moved.
    const int left = RoundCoord(c.gapX);
    EXPECT_EQ(p.sc().PixelColour(left, 230), Black);
    EXPECT_EQ(p.sc().PixelColour(left + 70, 230), Black);
    // The wall covers columns 10 to 630, so there is red beside the gap only where the gap leaves
    // some of it on that side.
    if (left > 10) {
      EXPECT_EQ(p.sc().PixelColour(left - 1, 230), Red);
    }
    if (left + 71 <= 630) {
      EXPECT_EQ(p.sc().PixelColour(left + 71, 230), Red);
    }
  }
}

// ---- Hazards stay still off their own levels -----------------------------------------------

TEST(Hazards, FieldsChangeOnlyOnTheirOwnLevel) {
  // One state with a usable value for every hazard, away from limits and zero where that matters,
  // so a hazard that runs on its level is sure to change its field.
  GameState start;
  start.ballAX = 123, start.ballAY = 77, start.ballBX = 321, start.ballBY = 88;
  start.arcStart = 1.5f, start.walkerAX = 210, start.walkerAY = 250, start.walkerBX = 100;
  start.walkerBY = 300, start.chaserX = 40, start.chaserY = 50, start.passengerAboard = 1;
  start.taxiX = 300, start.taxiY = 100, start.boxInsetX = 5, start.box2InsetX = 630;
  start.gapX = 100, start.gapSpeed = 0.75f, start.velX = 0.1f, start.velY = 0.05f;
  start.meterTick = 99;
  struct Owner {
    const char* field;
    // A pointer to member lets one loop compare fields by table; a new hazard needs a row here
    // with the levels on which its field changes.
    float GameState::*member;
    std::vector<int> levels;
  };
  const Owner owners[] = {
      {"ballAX", &GameState::ballAX, {9, 13}},
      {"ballBX", &GameState::ballBX, {13}},
      {"arcStart", &GameState::arcStart, {18}},
      {"walkerADir", &GameState::walkerADir, {19}},
      {"walkerBDir", &GameState::walkerBDir, {19}},
      {"chaserX", &GameState::chaserX, {20}},
      {"boxInsetX", &GameState::boxInsetX, {21, 22}},
      {"box2InsetX", &GameState::box2InsetX, {22}},
      {"gapX", &GameState::gapX, {25}},
      {"velY", &GameState::velY, {23}},
      {"sweepPos", &GameState::sweepPos, {16, 17}},
      {"reverseDraw", &GameState::reverseDraw, {24}},
  };
  for (int level = 1; level <= 25; ++level) {
    Play p(level);
    // Copying the start state overwrites the level that the constructor set, so it has to be set
    // again.
    p.g = start;
    p.g.level = static_cast<float>(level);
    p.rig->s.random.SeedRandom(5);
    ASSERT_EQ(p.step(), Flow::Continue);
    for (const Owner& o : owners) {
      const bool own = std::find(o.levels.begin(), o.levels.end(), level) != o.levels.end();
      // Works both ways: the field must change on the levels listed and must not on the others.
      EXPECT_EQ(p.g.*o.member != start.*o.member, own) << o.field << " on level " << level;
    }
    EXPECT_EQ(p.g.velX, start.velX) << "level " << level;  // the first draw of seed 5 is not 50
  }
}

}  // namespace
}  // namespace hk
