// The playfield's fixed pieces and the probes around the taxi. Nothing here knows any geometry:
// each probe reads one pixel after the frame has drawn what it should see.
#include "game/collisions.hpp"

#include "core/colours.hpp"
#include "core/flow.hpp"
#include "core/probe_rules.hpp"
#include "platform/sound/tunes.hpp"

namespace hk {
namespace {

// The colour of the pixel at an offset from the taxi's corner.
int probe(const GameState& g, const Screen& sc, float dx, float dy, ProbeRule rule) {
  return ProbeColour(sc, g.taxiX + dx, g.taxiY + dy, rule);
}

// A gentle landing on the pad's edge: the taxi stops dead and the passenger boards.
void pickUp(GameState& g) {
  g.velY = 0.0f;
  g.velX = 0.0f;
  g.passengerAboard = 1.0f;
}

void bounce(GameState& g, Services& s) {
  g.velY = -g.velY;
  s.tunes.PlayTune("mb o3c22");
}

}  // namespace

Flow surfacesFirstGroup(GameState& g, Services& s) {
  Screen& sc = s.screen;
  sc.DrawBox(10, 40, 630, 450, Red);
  if (g.passengerAboard == 1) sc.DrawLine(250, 40, 350, 40, White);

  // Above the screen, by the gap or any other way: the level is done.
  if (g.taxiY < 0) {
    g.level = g.level + 1.0f;
    sc.ClearScreen();
    g.sweepPos = 0.0f;
    return Flow::TopExit;
  }

  // Red beside, under and above the taxi, and under its feet while the gear is down. These see
  // the level as the previous frame drew it.
  if (probe(g, sc, -2, 0, ProbeRule::RedLeft) == Red) return Flow::Crash;
  if (probe(g, sc, 22, 0, ProbeRule::RedRight) == Red) return Flow::Crash;
  if (probe(g, sc, 0, 7, ProbeRule::RedBelow) == Red) return Flow::Crash;
  if (probe(g, sc, 0, -5, ProbeRule::RedAbove) == Red) return Flow::Crash;
  if (probe(g, sc, 0, 10, ProbeRule::RedUnderGear) == Red && g.gearDown == 1) return Flow::Crash;

  sc.DrawBox(100, 400, 200, 449, Green);
  sc.DrawBox(102, 402, 198, 447, Red);

  // Either foot on the green edge, slowly and with the gear down.
  if (probe(g, sc, 0, 10, ProbeRule::PadLeftFoot) == Green && g.velY < 0.1f && g.gearDown == 1) {
    pickUp(g);
  }
  if (probe(g, sc, 20, 10, ProbeRule::PadRightFoot) == Green && g.velY < 0.1f && g.gearDown == 1) {
    pickUp(g);
  }

  // The pad drawn over the body's corner: the taxi came down too fast, or without its gear.
  if (probe(g, sc, 0, 5, ProbeRule::PadTooFast) == Green && g.velY > 0.1f) return Flow::Crash;
  if (probe(g, sc, 0, 5, ProbeRule::PadGearUp) == Green && g.gearDown == 0) return Flow::Crash;

  // The taxi's own yellow in the gap just inside the pad's top corners.
  if (ProbeColour(sc, 101, 401, ProbeRule::PadCornerLeft) == Yellow) return Flow::Crash;
  if (ProbeColour(sc, 199, 401, ProbeRule::PadCornerRight) == Yellow) return Flow::Crash;
  return Flow::Continue;
}

void surfacesSecondGroup(GameState& g, Services& s) {
  Screen& sc = s.screen;
  // Brown under the body while sinking slowly, or on the roof while climbing slowly.
  if (probe(g, sc, 10, 5, ProbeRule::BrownFloor) == Brown && g.velY > 0 && g.velY < 0.4f) {
    bounce(g, s);
  }
  if (probe(g, sc, 10, -5, ProbeRule::BrownRoof) == Brown && g.velY > -0.47f && g.velY < 0) {
    bounce(g, s);
  }

  // Cyan on the middle of the top edge moves the taxi to the other half of the playfield.
  if (probe(g, sc, 10, 0, ProbeRule::CyanUpper) == Cyan && g.taxiY < 230) {
    sc.ClearScreen();
    g.taxiY = 350.0f;
  }
  if (probe(g, sc, 10, 0, ProbeRule::CyanLower) == Cyan && g.taxiY > 230) {
    sc.ClearScreen();
    g.taxiY = 100.0f;
  }
}

}  // namespace hk
