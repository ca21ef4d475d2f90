#pragma once
// Hand-laid routes through the levels for the autopilot's search: points that the taxi's corner
// (taxiX, taxiY) should pass on the way to the pad and on the way out, each with the box in
// which it counts as reached. The search itself only ever trusts the game: a route just tells
// its heuristic which way round the walls lies.
#include <vector>

namespace hk::pilot {

struct Waypoint {
  float x = 0, y = 0;                    // where the taxi's corner should go
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // reached inside this box
  float lane = 0;                        // weight of straying from the straight way to this point
  float arrive = 0.15f;                  // speed at which the point may be passed
};

// A point reached within `r` pixels on both axes.
inline Waypoint At(float x, float y, float r = 10, float lane = 0) {
  return {x, y, x - r, x + r, y - r, y + r, lane};
}
// A point reached anywhere inside a box (e.g. beyond a teleport line).
inline Waypoint Beyond(float x, float y, float x0, float x1, float y0, float y1, float lane = 0) {
  return {x, y, x0, x1, y0, y1, lane};
}

struct Route {
  std::vector<Waypoint> toPad;   // before the passenger is aboard, then the landing
  std::vector<Waypoint> toExit;  // after the pick-up, then the exit gap
  float landLo = 84, landHi = 176, landPrefer = 150;  // taxiX range for the landing
  float approachY = 355;   // height above the pad from which the gear goes down and it sinks
  float vmax = 0.5f;       // cruising speed, pixels per frame
  float dangerMargin = 8;  // pixels around the taxi where deadly colours count
  float dangerWeight = 2;
  bool greyDeadly = false;  // the drifting balls are grey
  int lookahead = 80;       // frames that a chosen state must be able to survive
};

inline Route RouteFor(int level) {
  Route r;
  switch (level) {
    case 2:  // around the right end of the bar
      r.toPad = {At(440, 200, 15), At(440, 345, 10)};
      r.toExit = {At(440, 345, 15), At(440, 200, 15)};
      r.approachY = 365;
      break;
    case 3:  // down the funnel between the slanting walls
      r.toPad = {At(140, 115, 6), At(140, 160, 5, 2)};
      r.toExit = {At(140, 160, 8, 2), At(140, 115, 8, 2)};
      r.landLo = 124;
      r.landHi = 156;
      r.landPrefer = 140;
      r.approachY = 200;
      break;
    case 4:  // the cyan lines carry the taxi across the red line
      r.toPad = {Beyond(66, 150, -100, 700, 300, 500)};
      r.toExit = {Beyond(554, 300, -100, 700, -100, 225)};
      break;
    case 5:  // down on the left, under the hanging line
      r.toPad = {At(45, 150, 10), At(45, 375, 8, 2)};
      r.toExit = {At(45, 378, 8), At(45, 150, 15, 1)};
      r.approachY = 372;
      break;
    case 6:  // fast through the brown line
      r.vmax = 0.6f;
      break;
    case 7:  // the zigzag through both openings
      r.toPad = {At(35, 110, 10), At(35, 180, 8, 2), At(585, 180, 10, 1), At(585, 285, 8, 2)};
      r.toExit = {At(585, 290, 10), At(585, 180, 8, 2), At(35, 180, 10, 1), At(35, 105, 10, 2)};
      r.approachY = 365;
      break;
    case 8:
      r.toPad = {At(170, 200, 15)};
      r.vmax = 0.6f;
      r.lookahead = 120;
      break;
    case 9:
    case 13:
      r.greyDeadly = true;
      r.dangerMargin = 14;
      r.dangerWeight = 3;
      break;
    case 10:  // the narrow opening in the red line
      r.toPad = {At(256.5f, 185, 2, 4), At(256.5f, 275, 3, 8)};
      r.toExit = {At(256.5f, 275, 2, 4), At(256.5f, 185, 3, 8)};
      r.dangerWeight = 0.5f;
      break;
    case 11:  // along the slanting channel
      r.toPad = {At(60, 110, 10),    At(150, 175, 8, 2), At(300, 235, 10, 2), At(450, 295, 10, 2),
                 At(490, 311, 6, 2), At(515, 330, 6, 2), At(515, 378, 8, 2)};
      r.toExit = {At(515, 378, 8),     At(515, 330, 6, 2), At(490, 311, 6, 2), At(450, 295, 10, 2),
                  At(300, 235, 10, 2), At(150, 175, 8, 2), At(60, 110, 10, 2)};
      r.approachY = 375;
      r.dangerWeight = 1;
      break;
    case 12:  // round the winding corridor
      r.toPad = {At(520, 100, 15), At(520, 335, 8, 1), At(419, 335, 6, 2), At(419, 229, 6, 2),
                 At(140, 229, 8, 2)};
      r.toExit = {At(140, 229, 8), At(419, 229, 6, 2), At(419, 335, 6, 2), At(520, 335, 8, 2),
                  At(520, 100, 15, 1)};
      r.landLo = 106;
      r.landHi = 174;
      r.approachY = 260;
      break;
    case 14:  // through the gate while it is cyan, out again while it is open
      r.toPad = {Beyond(84, 120, -100, 700, 300, 500)};
      r.toExit = {At(50, 300, 15), At(50, 120, 15), Beyond(160, 120, 125, 700, -100, 190)};
      break;
    case 15:  // through the opening while it is open
      r.toPad = {At(285, 215, 6), At(285, 285, 8, 3)};
      r.toExit = {At(285, 285, 6), At(285, 215, 8, 3)};
      break;
    case 17:  // below the sweepers before they come
      r.toPad = {At(300, 360, 12, 1)};
      r.toExit = {At(300, 360, 12)};
      r.vmax = 0.7f;
      r.approachY = 372;
      break;
    case 18:  // into the ring through its opening, out again through it
      r.toPad = {At(290, 110, 15), At(290, 262, 15, 2), At(215, 345, 10, 2)};
      r.toExit = {At(215, 345, 10), At(290, 262, 15, 2), At(290, 110, 20, 2)};
      r.approachY = 370;
      break;
    case 19:  // round the walkers' trails on the right
      r.toPad = {At(360, 200, 20), At(360, 370, 15)};
      r.toExit = {At(360, 200, 20)};
      r.landPrefer = 170;
      r.approachY = 370;
      r.dangerMargin = 10;
      break;
    case 20:
      r.vmax = 0.6f;
      r.dangerMargin = 12;
      break;
    case 21:
    case 22:
      r.dangerMargin = 14;
      r.dangerWeight = 3;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace hk::pilot
