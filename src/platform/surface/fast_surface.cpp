// The fast surface's calls: each settles a wipe held back, then draws with what it keeps.
#include "platform/surface/fast_surface.hpp"

#include <algorithm>

#include "platform/surface/pixel_runs.hpp"

namespace hk {

namespace {

// Boxes at least this wide and high, on the screen, may stand as a whole; smaller ones on the
// screen are two spans and two columns.
constexpr int StandingBoxSide = 16;
constexpr int SmallBoxSide = 2 * StandingBoxSide;

bool CircleOnScreen(int x0, int y0, int radius) {
  return radius > 0 && x0 - radius >= 0 && x0 + radius <= MaxX && y0 - radius >= 0 &&
         y0 + radius <= MaxY;
}

}  // namespace

void FastSurface::InitScreen() {
  settle();
  plain_.InitScreen();
  notes_.forgetAll();
}

void FastSurface::ClearScreen() {
  settle();
  plain_.ClearScreen();
  notes_.forgetAll();
}

std::uint8_t* FastSurface::writablePixels() {
  settle();
  notes_.forgetAll();
  return surface();
}

void FastSurface::drawHeld() {
  if (held_ == Held::Line) {
    drawKept(heldLine_, recent_.take(heldLine_), heldColour_);
  } else {
    drawArc(heldArc_, heldColour_);
  }
  held_ = Held::Nothing;
}

void FastSurface::DrawBox(float x1, float y1, float x2, float y2, int colour) {
  settle();
  const int l = RoundCoord(x1), t = RoundCoord(y1), r = RoundCoord(x2), b = RoundCoord(y2);
  const std::uint8_t c = ColourIndex(colour);
  const int left = std::min(l, r), right = std::max(l, r);
  const int top = std::min(t, b), bottom = std::max(t, b);
  const bool onScreen = OnScreen(left, top) && OnScreen(right, bottom);
  // A large box drawn again and again may stand as a whole (not a small one: small boxes are
  // mostly parts of figures that move and are drawn over all the time).
  SurfaceNotes::StandingLine* box = nullptr;
  if (right - left >= StandingBoxSide && bottom - top >= StandingBoxSide && onScreen) {
    box = notes_.standingBox(left, top, right, bottom, c);
    if (box != nullptr && redrawnFromNotes(*box)) return;
  }
  if (box == nullptr && right - left < SmallBoxSide && bottom - top < SmallBoxSide && onScreen) {
    // Two spans and two columns, which set the pixels of the four sides in any order as they
    // are all of one colour.
    std::uint8_t* const corner = surface() + top * ScreenWidth + left;
    const int width = right - left + 1, height = bottom - top + 1;
    FillSpan(corner, c, width);
    FillSpan(corner + (bottom - top) * ScreenWidth, c, width);
    FillColumn(corner, c, height, ScreenWidth);
    FillColumn(corner + (right - left), c, height, ScreenWidth);
    notes_.wrote(left, top, right, top, c);
    notes_.wrote(left, bottom, right, bottom, c);
    notes_.wrote(left, top, left, bottom, c);
    notes_.wrote(right, top, right, bottom, c);
    return;
  }
  // The four sides as lines in the rule's order: top, right, bottom, left (never slanted, so
  // never held back).
  lineBetween(l, t, r, t, c);
  lineBetween(r, t, r, b, c);
  lineBetween(l, b, r, b, c);
  lineBetween(l, t, l, b, c);
  if (box != nullptr) notes_.redrawnWhole(*box);
}

void FastSurface::FillBox(float x1, float y1, float x2, float y2, int colour) {
  settle();
  const int ax = RoundCoord(x1), ay = RoundCoord(y1), bx = RoundCoord(x2), by = RoundCoord(y2);
  const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), MaxX);
  const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), MaxY);
  if (left > right || top > bottom) return;
  const std::uint8_t c = ColourIndex(colour);
  const int width = right - left + 1;
  std::uint8_t* row = surface() + top * ScreenWidth + left;
  for (int y = top; y <= bottom; ++y, row += ScreenWidth) FillSpan(row, c, width);
  notes_.wrote(left, top, right, bottom, c);
}

// Reports the part of the square round a circle that lies on the screen. The rule's steps for
// a negative radius r reach one pixel further than -r.
void FastSurface::wroteCircle(int x0, int y0, int radius, std::uint8_t colour) {
  long reach = radius;
  if (radius <= 0) [[unlikely]]
    reach = 1L - radius;
  const long left = std::max(0L, x0 - reach), right = std::min(long{MaxX}, x0 + reach);
  const long top = std::max(0L, y0 - reach), bottom = std::min(long{MaxY}, y0 + reach);
  if (left > right || top > bottom) return;
  notes_.wrote(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
               static_cast<int>(bottom), colour);
}

void FastSurface::DrawCircle(float cx, float cy, float r, int colour) {
  settle();
  const int x0 = RoundCoord(cx), y0 = RoundCoord(cy), radius = CircleRadius(r);
  const std::uint8_t c = ColourIndex(colour);
  if (CircleOnScreen(x0, y0, radius)) {
    // Wholly on the screen, the four pixels of an offset need no tests.
    std::uint8_t* const centre = surface() + y0 * ScreenWidth + x0;
    ForEachCircleOffset(radius, [&](int x, int y) {
      const int down = y * ScreenWidth;
      centre[down + x] = c;
      centre[-down + x] = c;
      centre[-down - x] = c;
      centre[down - x] = c;
    });
  } else {
    // Partly on the screen: the reference's rule (CircleAround), here with the centre and the
    // colour at hand in every step; a call into the reference takes a third longer.
    std::uint8_t* const px = surface();
    auto put = [&](int x, int y) {
      if (OnScreen(x, y)) px[y * ScreenWidth + x] = c;
    };
    ForEachCircleOffset(radius, [&](int x, int y) {
      put(x0 + x, y0 + y);
      put(x0 + x, y0 - y);
      put(x0 - x, y0 - y);
      put(x0 - x, y0 + y);
    });
  }
  wroteCircle(x0, y0, radius, c);
}

// An arc of a tabled radius, from the table.
void FastSurface::drawArc(const ArcPlace& arc, std::uint8_t colour) {
  arcs_.draw(surface(), notes_, arc.x0, arc.y0, arc.radius, colour,
             CodeSpans::Arc(arc.startCode, arc.endCode));
}

void FastSurface::DrawArc(float cx, float cy, float r, int colour, float start, float end) {
  const int radius = CircleRadius(r);
  const std::uint8_t c = ColourIndex(colour);
  if (!ArcTable::Tabled(radius)) {
    // Circles larger than the screen, and those of a negative radius, by the rule itself.
    settle();
    const int x0 = RoundCoord(cx), y0 = RoundCoord(cy);
    plain_.ArcAround(x0, y0, radius, ArcEndCode(radius, start), ArcEndCode(radius, end), c);
    wroteCircle(x0, y0, radius, c);
    return;
  }
  const ArcPlace arc{RoundCoord(cx), RoundCoord(cy), radius, arcs_.endCode(radius, start),
                     arcs_.endCode(radius, end)};
  if (held_ == Held::Arc && arc.x0 == heldArc_.x0 && arc.y0 == heldArc_.y0 &&
      arc.radius == heldArc_.radius) {
    // An arc wiped, and now drawn turned round its circle: every pixel of the circle has a
    // direction code of its own, so of the old arc only what the new one leaves out is wiped.
    held_ = Held::Nothing;
    arcs_.draw(
        surface(), notes_, arc.x0, arc.y0, radius, heldColour_,
        CodeSpans::Arc(heldArc_.startCode, heldArc_.endCode).without(arc.startCode, arc.endCode));
    drawArc(arc, c);
    lastArc_ = arc;
    return;
  }
  settle();
  if (arc == lastArc_) {
    // Drawn again where it was drawn last: the wipe of an arc that turns on.
    held_ = Held::Arc;
    heldArc_ = arc;
    heldColour_ = c;
    return;
  }
  drawArc(arc, c);
  lastArc_ = arc;
}

}  // namespace hk
