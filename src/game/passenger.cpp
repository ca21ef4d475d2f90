// The passenger waiting on the pad: a stick figure that waves until it is picked up, and that a
// careless taxi can run over.
#include "game/passenger.hpp"

#include "core/colours.hpp"
#include "core/probe_rules.hpp"
#include "platform/random/random_numbers.hpp"
#include "platform/sound/tunes.hpp"

namespace hk {
namespace {

void rightArm(const GameState& g, Screen& sc, float x, float b, int colour) {
  sc.DrawLine(x, b - 7.0f, x + 5.0f, b - 9.0f - g.armSwing, colour);
}
void leftArm(const GameState& g, Screen& sc, float x, float b, int colour) {
  sc.DrawLine(x, b - 7.0f, x - 5.0f, b - 9.0f - g.armSwing, colour);
}
void rightArm(const GameState& g, Screen& sc, float x, float b) {
  sc.DrawLine(x, b - 7.0f, x + 5.0f, b - 9.0f - g.armSwing);
}
void leftArm(const GameState& g, Screen& sc, float x, float b) {
  sc.DrawLine(x, b - 7.0f, x - 5.0f, b - 9.0f - g.armSwing);
}

}  // namespace

void updatePassenger(GameState& g, Services& s) {
  Screen& sc = s.screen;
  const float b = g.passengerBaseY;
  float x = g.passengerBaseX + g.passengerOffset;

  // Yellow just inside the top of the head: the taxi ran the waiting passenger over. The fare
  // is lost.
  if (ProbeColour(sc, x, b - 11.0f, ProbeRule::PassengerHead) == Yellow && g.passengerAboard == 0) {
    g.passengerOldOffset = g.passengerOffset;
    g.passengerOffset = 0.0f;
    g.meter = 0.0f;
    s.tunes.PlayTune("mb o1c");
  }

  // No place yet, or run over: remove the old figure and stand somewhere else on the pad.
  if (g.passengerOffset == 0) {
    const float old = g.passengerBaseX + g.passengerOldOffset;
    if (g.detail >= 3) {
      rightArm(g, sc, old, b, Black);
      leftArm(g, sc, old, b, Black);
    }
    sc.DrawLine(old, b, old, b - 8.0f, Black);
    if (g.detail >= 1) sc.DrawCircle(old, b - 10.0f, 2.0f, Black);
    g.passengerOffset = static_cast<float>(10.0 + Floor(80.0 * s.random.Random()));
    x = g.passengerBaseX + g.passengerOffset;
  }

  // Aboard: the figure is wiped from the pad every frame.
  if (g.passengerAboard == 1) {
    sc.DrawLine(x, b + 1.0f, x, b - 8.0f, Black);
    if (g.detail >= 1) sc.DrawCircle(x, b - 10.0f, 2.0f, Black);
    if (g.detail >= 3) {
      rightArm(g, sc, x, b, Black);
      leftArm(g, sc, x, b, Black);
    }
    return;
  }

  sc.DrawLine(x, b, x, b - 8.0f);
  if (g.detail >= 1) sc.DrawCircle(x, b - 10.0f, 2.0f);
  if (g.detail >= 3) {
    rightArm(g, sc, x, b, Black);
    leftArm(g, sc, x, b, Black);
  }
  // The arm tips move a tenth of a pixel per frame and turn at -5 and 3.
  g.armSwing = g.armSwing - 10.0f * g.armSwingStep;
  if (g.armSwing < -5) g.armSwingStep = -0.01f;
  if (g.armSwing > 3) g.armSwingStep = 0.01f;
  if (g.detail >= 3) {
    rightArm(g, sc, x, b);
    leftArm(g, sc, x, b);
  }
}

}  // namespace hk
