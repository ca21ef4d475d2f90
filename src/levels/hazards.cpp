#include "levels/hazards.hpp"

#include "core/colours.hpp"
#include "core/flow.hpp"
#include "core/probe_rules.hpp"
#include "platform/random/random_numbers.hpp"

namespace hk {
namespace {

// Level 8: a red bar whose x follows meterTick, one pixel left per frame. The black column on
// its right wipes where it stood in the frame before; its left column is wiped ahead of it.
void slidingBar(GameState& g, Screen& sc) {
  sc.FillBox(g.meterTick + 10, 300, g.meterTick + 130, 310, Red);
  sc.DrawLine(g.meterTick + 9, 300, g.meterTick + 9, 310, Black);
  sc.DrawLine(g.meterTick + 131, 300, g.meterTick + 131, 310, Black);
}

// A grey ball, wiped by two black rings around it. Its centre pixel is never drawn, so the
// centre test sees whatever lies under it.
void drawBall(Screen& sc, float x, float y) {
  sc.DrawCircle(x, y, 4, LightGrey);
  sc.DrawCircle(x, y, 5, Black);
  sc.DrawCircle(x, y, 6, Black);
}

void wipeBall(Screen& sc, float x, float y) {
  sc.FillBox(x - 5, y - 5, x + 5, y + 5, Black);
}

// Level 9 and 13: ball A drifts down and right and starts again at the top and the left.
Flow ballA(GameState& g, Screen& sc) {
  g.ballAX = g.ballAX + 1.0f;
  g.ballAY = g.ballAY + 1.0f;
  drawBall(sc, g.ballAX, g.ballAY);
  if (g.ballAY > 450.0f) {
    wipeBall(sc, g.ballAX, g.ballAY);
    g.ballAY = 50;
  }
  if (g.ballAX > 630.0f) {
    wipeBall(sc, g.ballAX, g.ballAY);
    g.ballAX = 10;
  }
  if (ProbeColour(sc, g.ballAX, g.ballAY, ProbeRule::BallA) == Yellow) {
    // The ball is moved aside before the crash so that it does not hit again at once.
    g.ballAX = g.ballAX - 50.0f;
    return Flow::Crash;
  }
  return Flow::Continue;
}

// Level 13: ball B drifts down and left at half speed and starts again at the right.
Flow ballB(GameState& g, Screen& sc) {
  g.ballBX = g.ballBX - 0.5f;
  g.ballBY = g.ballBY + 0.5f;
  drawBall(sc, g.ballBX, g.ballBY);
  if (g.ballBY > 450.0f) {
    wipeBall(sc, g.ballBX, g.ballBY);
    g.ballBY = 50;
  }
  if (g.ballBX < 10.0f) {
    wipeBall(sc, g.ballBX, g.ballBY);
    g.ballBX = 630;
  }
  if (ProbeColour(sc, g.ballBX, g.ballBY, ProbeRule::BallB) == Yellow) {
    g.ballBX = g.ballBX - 50.0f;
    return Flow::Crash;
  }
  return Flow::Continue;
}

// Level 16: a red column grows from the right border; nothing erases the older ones.
void redCurtain(GameState& g, Screen& sc) {
  g.sweepPos = g.sweepPos + 0.13f;
  sc.DrawLine(630 - g.sweepPos, 40, 630 - g.sweepPos, 450, Red);
}

void sweepWrap(GameState& g) {
  if (g.sweepPos > 621.0f) g.sweepPos = 0;
}

void sweepersAdvance(GameState& g) {
  g.sweepPos = g.sweepPos + 0.6f;
}

// Level 17: three bands; each red line has a black one two pixels behind it that wipes its trail.
void sweepersDraw(GameState& g, Screen& sc) {
  sc.DrawLine(g.sweepPos + 10, 40, g.sweepPos + 10, 140, Red);
  sc.DrawLine(g.sweepPos + 8, 40, g.sweepPos + 8, 140, Black);
  sc.DrawLine(630 - g.sweepPos, 140, 630 - g.sweepPos, 240, Red);
  sc.DrawLine(632 - g.sweepPos, 140, 632 - g.sweepPos, 240, Black);
  sc.DrawLine(g.sweepPos + 10, 240, g.sweepPos + 10, 340, Red);
  sc.DrawLine(g.sweepPos + 8, 240, g.sweepPos + 8, 340, Black);
}

// Level 18: a red arc about (300, 270) whose opening turns counter-clockwise. Each end is set to
// 0 past 6.2 rather than reduced by a full turn.
void rotatingArc(GameState& g, Screen& sc) {
  sc.DrawArc(300, 270, 130, Black, g.arcStart, g.arcEnd);
  g.arcStart = g.arcStart + 0.0075f;
  g.arcEnd = g.arcEnd + 0.0075f;
  if (g.arcStart > 6.2f) g.arcStart = 0;
  if (g.arcEnd > 6.2f) g.arcEnd = 0;
  sc.DrawArc(300, 270, 130, Red, g.arcStart, g.arcEnd);
}

// Level 19: a walker leaves a red ring where it stands, then steps two pixels in a random
// direction (1 right, 2 left, 3 down, 4 up).
void walker(float& x, float& y, float& dir, Services& s) {
  s.screen.DrawCircle(x, y, 2, Red);
  dir = static_cast<float>(1 + Floor(4 * s.random.Random()));
  if (dir == 1) x = x + 2.0f;
  if (dir == 2) x = x - 2.0f;
  if (dir == 3) y = y + 2.0f;
  if (dir == 4) y = y - 2.0f;
}

// Level 20: a small red ring that homes in on the taxi's corner while the passenger is aboard.
void chaser(GameState& g, Screen& sc) {
  sc.DrawCircle(g.chaserX, g.chaserY, 2, Red);
  sc.DrawCircle(g.chaserX, g.chaserY, 3, Black);
  sc.DrawCircle(g.chaserX, g.chaserY, 4, Black);
  if (g.passengerAboard != 1) return;
  if (g.taxiX < g.chaserX) g.chaserX = g.chaserX - 0.27f;
  if (g.taxiX > g.chaserX) g.chaserX = g.chaserX + 0.27f;
  if (g.taxiY > g.chaserY) g.chaserY = g.chaserY + 0.27f;
  if (g.taxiY < g.chaserY) g.chaserY = g.chaserY - 0.27f;
}

// Levels 21 and 22: a line through the middle of the playfield whose ends run round the border,
// first along the top and bottom (i), then down and up the sides (j); each frame it is wiped
// where it stood and drawn at its new place.
void spinningLine(float& i, float& j, int colour, Screen& sc) {
  sc.DrawLine(i + 10, j + 40, 630 - i, 450 - j, Black);
  i = i + 0.7f;
  if (i >= 620.0f) {
    i = 620;
    j = j + 0.7f;
  }
  if (j >= 410.0f) {
    i = 0;
    j = 0;
  }
  sc.DrawLine(i + 10, j + 40, 630 - i, 450 - j, colour);
}

// Level 23: the taxi is pulled down harder, in every frame.
void extraPull(GameState& g) {
  g.velY = g.velY + 0.0005f;
}

// Level 24: one chance in 200 each frame that the sideways speed turns round.
void randomReversal(GameState& g, Services& s) {
  g.reverseDraw = static_cast<float>(Floor(200 * s.random.Random()));
  if (g.reverseDraw == 50) g.velX = g.velX - 2.0f * g.velX;
}

// Level 25: a black opening 71 pixels wide slides to and fro along the red line at y = 230.
void slidingGap(GameState& g, Screen& sc) {
  sc.DrawLine(g.gapX, 230, g.gapX + 70, 230, Black);
  g.gapX = g.gapX + g.gapSpeed;
  if (g.gapX <= 10.0f) g.gapSpeed = 0.75f;
  if (g.gapX >= 560.0f) g.gapSpeed = -0.75f;
}

}  // namespace

Flow runHazard(HazardId id, GameState& g, Services& s) {
  Screen& sc = s.screen;
  switch (id) {
    case HazardId::SlidingBar:
      slidingBar(g, sc);
      break;
    case HazardId::BallA:
      return ballA(g, sc);
    case HazardId::BallB:
      return ballB(g, sc);
    case HazardId::RedCurtain:
      redCurtain(g, sc);
      break;
    case HazardId::SweepWrap:
      sweepWrap(g);
      break;
    case HazardId::SweepersAdvance:
      sweepersAdvance(g);
      break;
    case HazardId::SweepersDraw:
      sweepersDraw(g, sc);
      break;
    case HazardId::RotatingArc:
      rotatingArc(g, sc);
      break;
    case HazardId::WalkerA:
      walker(g.walkerAX, g.walkerAY, g.walkerADir, s);
      break;
    case HazardId::WalkerB:
      walker(g.walkerBX, g.walkerBY, g.walkerBDir, s);
      break;
    case HazardId::Chaser:
      chaser(g, sc);
      break;
    case HazardId::SpinningLineRed:
      spinningLine(g.boxInsetX, g.boxInsetY, Red, sc);
      break;
    case HazardId::SpinningLineCyan:
      spinningLine(g.boxInsetX, g.boxInsetY, Cyan, sc);
      break;
    case HazardId::SpinningLine2Cyan:
      spinningLine(g.box2InsetX, g.box2InsetY, Cyan, sc);
      break;
    case HazardId::ExtraPull:
      extraPull(g);
      break;
    case HazardId::RandomReversal:
      randomReversal(g, s);
      break;
    case HazardId::SlidingGap:
      slidingGap(g, sc);
      break;
  }
  return Flow::Continue;
}

}  // namespace hk
