// The taxi: a yellow body with a black frame, a cabin, landing gear, flames and lettering, all
// drawn at fixed offsets from (taxiX, taxiY). Only the parts that stand out of the body are
// erased; the black frame of the new body wipes the trail of the old one.
#include "game/taxi.hpp"

#include "core/colours.hpp"

namespace hk {
namespace {

// Drawing relative to the taxi's corner; the offsets are added in single precision.
void line(const GameState& g, Screen& sc, float dx1, float dy1, float dx2, float dy2, int colour) {
  sc.DrawLine(g.taxiX + dx1, g.taxiY + dy1, g.taxiX + dx2, g.taxiY + dy2, colour);
}
void box(const GameState& g, Screen& sc, float dx1, float dy1, float dx2, float dy2, int colour) {
  sc.DrawBox(g.taxiX + dx1, g.taxiY + dy1, g.taxiX + dx2, g.taxiY + dy2, colour);
}
void fill(const GameState& g, Screen& sc, float dx1, float dy1, float dx2, float dy2, int colour) {
  sc.FillBox(g.taxiX + dx1, g.taxiY + dy1, g.taxiX + dx2, g.taxiY + dy2, colour);
}

// The flame opposite to the key that gave thrust; nothing when no key did.
void flame(const GameState& g, Screen& sc, int colour) {
  if (g.thrustDir == 4) {
    fill(g, sc, -1, 2, -10, 4, colour);
  } else if (g.thrustDir == 3) {
    fill(g, sc, 21, 2, 30, 4, colour);
  } else if (g.thrustDir == 2) {
    fill(g, sc, 10, -6, 12, -15, colour);
  } else if (g.thrustDir == 1) {
    fill(g, sc, 10, 6, 12, 15, colour);
  }
}

// Three strokes; the short slanted end at the back, the long one at the front.
void cabin(const GameState& g, Screen& sc, int colour) {
  if (g.facing == 2) {
    line(g, sc, 0, -1, 2, -5, colour);
    line(g, sc, 2, -5, 10, -5, colour);
    line(g, sc, 10, -5, 15, -1, colour);
  } else if (g.facing == 1) {
    line(g, sc, 20, -1, 18, -5, colour);
    line(g, sc, 18, -5, 10, -5, colour);
    line(g, sc, 10, -5, 5, -1, colour);
  }
}

void windowStroke(const GameState& g, Screen& sc, int colour) {
  if (g.facing == 2) {
    line(g, sc, 3, 0, 3, -5, colour);
  } else if (g.facing == 1) {
    line(g, sc, 17, 0, 17, -5, colour);
  }
}

void legs(const GameState& g, Screen& sc, int colour) {
  line(g, sc, 2, 6, -2, 10, colour);
  line(g, sc, 18, 6, 22, 10, colour);
}

void feet(const GameState& g, Screen& sc, int colour) {
  line(g, sc, -4, 10, 0, 10, colour);
  line(g, sc, 24, 10, 20, 10, colour);
}

void lettering(const GameState& g, Screen& sc) {
  line(g, sc, 5, 1, 5, 4, Black);  // T
  line(g, sc, 4, 1, 6, 1, Black);
  line(g, sc, 7, 4, 8, 1, Black);  // A
  line(g, sc, 8, 1, 9, 4, Black);
  line(g, sc, 11, 1, 14, 4, Black);  // X
  line(g, sc, 14, 1, 11, 4, Black);
  line(g, sc, 16, 1, 16, 4, Black);  // I
}

}  // namespace

void eraseTaxi(GameState& g, Screen& screen) {
  if (g.detail >= 2) flame(g, screen, Black);
  g.thrustDir = 0.0f;
  if (g.detail >= 4) windowStroke(g, screen, Black);
  if (g.gearDown == 1) legs(g, screen, Black);
  if (g.gearDown == 1 && g.detail >= 4) feet(g, screen, Black);
  if (g.detail >= 1) cabin(g, screen, Black);
}

void drawTaxi(GameState& g, Screen& screen) {
  if (g.detail >= 2) flame(g, screen, static_cast<int>(g.flameColor));

  // The flame colour runs through every colour but black, red and yellow.
  g.flameColor = g.flameColor + 1.0f;
  if (g.flameColor == Red) g.flameColor = Magenta;
  if (g.flameColor == ColourCount) g.flameColor = Blue;
  if (g.flameColor == Yellow) g.flameColor = White;

  box(g, screen, 0, 0, 20, 5, Yellow);
  fill(g, screen, 1, 1, 19, 4, Yellow);
  box(g, screen, -1, -1, 21, 6, Black);
  if (g.detail >= 1) cabin(g, screen, Yellow);
  if (g.gearDown == 1) legs(g, screen, White);
  if (g.gearDown == 1 && g.detail >= 4) feet(g, screen, White);
  if (g.detail >= 4) lettering(g, screen);
  if (g.detail >= 4) windowStroke(g, screen, Yellow);
}

}  // namespace hk
