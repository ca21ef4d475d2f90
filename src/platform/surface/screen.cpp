// Drawing on the 640 x 480 surface. Every call rounds its coordinates first and then works on
// whole pixels; spans known to lie on the screen are written without per-pixel tests.
#include "platform/surface/screen.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/compat/bit_cast.hpp"
#include "platform/surface/pixel_runs.hpp"

namespace hk {

namespace {

constexpr int MaxX = ScreenWidth - 1;
constexpr int MaxY = ScreenHeight - 1;

// Keeps rounded values far from the limits of int, so differences of two coordinates still fit.
constexpr float CoordLimit = 1.0e9f;

std::uint8_t ColourIndex(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

bool OnScreen(int x, int y) {
  return x >= 0 && x <= MaxX && y >= 0 && y <= MaxY;
}

// Slanted lines at least this long may be drawn from their offsets.
constexpr int OffsetLength = 32;

// True when a slanted line of these lengths is drawn from its offsets: a long one, unless it is
// nearly flat, where runs along a row cost less.
bool FromOffsets(bool xMajor, int M, int m) {
  return M >= OffsetLength && !(xMajor && M >= 4 * m);
}

// The slack, in pixels, of the bands of a line drawn from its offsets or moved (see
// SurfaceNotes::bandsOf): a line whose ends lie this close to those of another shares its bands.
constexpr int BandSlack = 2;

// Lines at least this long along their major axis, not horizontal and with both ends on the
// screen, may stand (see SurfaceNotes); horizontal ones are one fill and cost less than a look.
constexpr int StandingLength = 16;

// Region bits of a point outside the screen.
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Top = 4;
constexpr int Bottom = 8;

int Outcode(float x, float y) {
  int code = 0;
  if (x < 0.0f)
    code |= Left;
  else if (x > static_cast<float>(MaxX))
    code |= Right;
  if (y < 0.0f)
    code |= Top;
  else if (y > static_cast<float>(MaxY))
    code |= Bottom;
  return code;
}

// Cuts the line with rounded end points to the screen. The slope and intercept come from the
// rounded end points and stay fixed while the end points move; arithmetic is single precision.
// Returns false when nothing of the line is on the screen.
bool ClipLine(int& ix1, int& iy1, int& ix2, int& iy2) {
  float x1 = static_cast<float>(ix1), y1 = static_cast<float>(iy1);
  float x2 = static_cast<float>(ix2), y2 = static_cast<float>(iy2);
  const bool vertical = ix1 == ix2;
  float m = 0.0f, b = 0.0f;
  if (!vertical) {
    m = static_cast<float>(iy2 - iy1) / static_cast<float>(ix2 - ix1);
    const float mx = m * x1;
    b = y1 - mx;
  }
  int code1 = Outcode(x1, y1);
  int code2 = Outcode(x2, y2);
  // Each pass puts one coordinate exactly on a boundary; a handful of passes always settles
  // the line, the bound only guards against rounding ping-pong at a corner.
  for (int pass = 0; pass < 16; ++pass) {
    if ((code1 | code2) == 0) {
      ix1 = RoundCoord(x1);
      iy1 = RoundCoord(y1);
      ix2 = RoundCoord(x2);
      iy2 = RoundCoord(y2);
      return true;
    }
    if ((code1 & code2) != 0) return false;
    const bool first = code1 != 0;
    const int code = first ? code1 : code2;
    float& x = first ? x1 : x2;
    float& y = first ? y1 : y2;
    if (vertical) {
      y = std::clamp(y, 0.0f, static_cast<float>(MaxY));
    } else if (code & Left) {
      x = 0.0f;
      const float mx = m * x;
      y = mx + b;
    } else if (code & Right) {
      x = static_cast<float>(MaxX);
      const float mx = m * x;
      y = mx + b;
    } else if (code & Top) {
      y = 0.0f;
      const float d = y - b;
      x = d / m;
    } else {
      y = static_cast<float>(MaxY);
      const float d = y - b;
      x = d / m;
    }
    (first ? code1 : code2) = Outcode(x, y);
  }
  return false;
}

// Calls plot(x, y) for every offset of the first quadrant of the circle of radius r, from
// (0, r) to (r, 0), by the integer midpoint method; e is x*x + y*y - r*r throughout.
template <typename Plot>
void ForEachCircleOffset(int r, Plot plot) {
  int x = 0, y = r, e = 0;
  do {
    plot(x, y);
    if (2 * e + 4 * x - 2 * y + 3 >= 0) {
      e += 1 - 2 * y;
      --y;
    }
    e += 2 * x + 1;
    ++x;
  } while (x < y);
  do {
    plot(x, y);
    if (2 * e + 2 * x - 4 * y + 3 <= 0) {
      e += 2 * x + 1;
      ++x;
    }
    e += 1 - 2 * y;
    --y;
  } while (y >= 0);
}

// Rounded radius of a circle; radius 0 draws as radius 1.
int CircleRadius(float r) {
  const int radius = RoundCoord(r);
  return radius == 0 ? 1 : radius;
}

// True when the whole circle of the given centre and radius lies on the screen.
bool CircleOnScreen(int x0, int y0, int radius) {
  return radius > 0 && x0 - radius >= 0 && x0 + radius <= MaxX && y0 - radius >= 0 &&
         y0 + radius <= MaxY;
}

// Position of an offset (dx, dy) around the circle, growing counter-clockwise on the screen
// from angle 0 (pointing right); one quarter per 2000.
int DirectionCode(int dx, int dy) {
  const int u = dx, v = -dy;
  if (v >= 0) return u >= 0 ? v - u : 2000 - u - v;
  return u < 0 ? 4000 + u - v : 6000 + u + v;
}

// Rounded offset of the point at angle a on the circle of radius r; the cosine and sine are
// taken at full precision so that only the final rounding decides the pixel.
int RoundOffset(double v) {
  return static_cast<int>(std::nearbyint(v));
}
int ArcOffsetX(int r, float a) {
  return RoundOffset(r * std::cos(double{a}));
}
int ArcOffsetY(int r, float a) {
  return RoundOffset(-r * std::sin(double{a}));
}

}  // namespace

int RoundCoord(float v) {
  if (v >= -CoordLimit && v <= CoordLimit) {
#if defined(__SSE2__)
    // Converts under the current rounding mode, which the game leaves at nearest-even.
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return static_cast<int>(std::nearbyint(v));
#endif
  }
  const int limit = static_cast<int>(CoordLimit);
  return v > 0.0f ? limit : -limit;  // NaN goes to the negative limit
}

Screen::Screen() = default;

void Screen::InitScreen() {
  pixels_.fill(0);
  notes_.forgetAll();
  colour_ = 15;
  cursorRow = 1;
  cursorColumn = 1;
}

void Screen::ClearScreen() {
  pixels_.fill(0);
  notes_.forgetAll();
  cursorRow = 1;
  cursorColumn = 1;
}

void Screen::SetTextColour(int colour) {
  colour_ = ColourIndex(colour);
}

void Screen::lineRounded(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Most lines are the short strokes of the taxi and the passenger, on the screen.
  const unsigned wide = static_cast<unsigned>(x2 - x1 + StandingLength - 1);
  const unsigned high = static_cast<unsigned>(y2 - y1 + StandingLength - 1);
  if (wide < 2 * StandingLength - 1 && high < 2 * StandingLength - 1 && OnScreen(x1, y1) &&
      OnScreen(x2, y2)) {
    shortLine(x1, y1, x2, y2, colour);
  } else {
    longLine(x1, y1, x2, y2, colour);
  }
}

void Screen::shortLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  std::uint8_t* p = pixels_.data() + y1 * ScreenWidth + x1;
  const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
  if (dy == 0) {
    ShortSpan(p, colour, dx + 1);
  } else if (dx == 0) {
    FillColumn(p, colour, dy + 1, rowStep);
  } else if (dx >= dy) {
    StepPixels(p, colour, dx, 2 * dy - dx, dx, dy, 1, rowStep);
  } else {
    StepPixels(p, colour, dy, 2 * dx - dy, dy, dx, rowStep, 1);
  }
  notes_.wrote(x1, top, x2, bottom, colour);
}

void Screen::longLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const bool onScreen = OnScreen(x1, y1) && OnScreen(x2, y2);
  if (!onScreen && !ClipLine(x1, y1, x2, y2)) return;
  // Drawing starts at the left end; with both ends in one column, at the second end point.
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  std::uint8_t* p = pixels_.data() + y1 * ScreenWidth + x1;
  if (dy == 0) {
    FillSpan(p, colour, dx + 1);
    notes_.wrote(x1, y1, x2, y1, colour);
    return;
  }
  SurfaceNotes::StandingLine* standing = nullptr;
  // A line drawn from its offsets is looked for among the standing lines only when it was
  // drawn last time in the same colour: a spinning line, wiped where it stood and drawn a
  // little further on, never is.
  const bool slanted = dx != 0, xMajor = dx >= dy;
  const bool fromOffsets = slanted && FromOffsets(xMajor, xMajor ? dx : dy, xMajor ? dy : dx);
  if (onScreen && std::max(dx, dy) >= StandingLength &&
      (!fromOffsets || drawnLastIn(x1, y1, x2, y2, colour))) {
    standing = notes_.standingLine(x1, y1, x2, y2, colour);
    if (standing != nullptr && redrawnFromNotes(*standing)) return;
  }
  const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (dx == 0) {
    FillColumn(p, colour, dy + 1, rowStep);
    notes_.wrote(x1, top, x1, bottom, colour);
  } else {
    const int M = xMajor ? dx : dy, m = xMajor ? dy : dx;
    const std::ptrdiff_t majorStep = xMajor ? 1 : rowStep, minorStep = xMajor ? rowStep : 1;
    // A long line is drawn from its offsets, which are kept for drawing it again, unless it is
    // nearly flat: runs along a row cost less. A short line goes run by run where the runs are
    // three pixels and more, otherwise pixel by pixel.
    if (fromOffsets) {
      RecentLine& line = recentLine(x1, y1, x2, y2, M, m, static_cast<int>(majorStep),
                                    static_cast<int>(minorStep));
      SetAt(p, colour, line.offsets.data(), M + 1);
      notes_.wrote(line.bands, colour, line.finds);
      line.colour = colour;
    } else {
      if (M >= 3 * m || 3 * m >= 2 * M) {
        RunPixels(p, colour, M, m, majorStep, minorStep);
      } else {
        SlantedPixels(p, colour, M, m, majorStep, minorStep);
      }
      if (dx < StandingLength && dy < StandingLength) {
        notes_.wrote(x1, top, x2, bottom, colour);
      } else {
        notes_.wroteLine(x1, y1, x2, y2, colour);
      }
    }
  }
  if (standing != nullptr) notes_.redrawnWhole(*standing);
}

bool Screen::drawnLastIn(int x1, int y1, int x2, int y2, int colour) const {
  for (const RecentLine& r : recent_) {
    if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) return r.colour == colour;
  }
  return false;
}

Screen::RecentLine& Screen::recentLine(int x1, int y1, int x2, int y2, int M, int m, int majorStep,
                                       int minorStep) {
  ++recentUses_;
  RecentLine* oldest = recent_.data();
  for (RecentLine& r : recent_) {
    if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) {
      r.used = recentUses_;
      return r;
    }
    if (r.used < oldest->used) oldest = &r;
  }
  oldest->x1 = x1;
  oldest->y1 = y1;
  oldest->x2 = x2;
  oldest->y2 = y2;
  oldest->used = recentUses_;
  oldest->colour = -1;
  if (FromOffsets(majorStep == 1, M, m))
    LineOffsets(oldest->offsets.data(), M, m, majorStep, minorStep);
  // A moving line comes a pixel at a time: bands worked out with some slack for a line nearby
  // hold this one as well, and so does what they were found to meet.
  auto near = [&](const RecentLine& r) {
    auto within = [](int a, int b) { return std::abs(a - b) <= BandSlack; };
    return (within(r.bandX1, x1) && within(r.bandY1, y1) && within(r.bandX2, x2) &&
            within(r.bandY2, y2)) ||
           (within(r.bandX1, x2) && within(r.bandY1, y2) && within(r.bandX2, x1) &&
            within(r.bandY2, y1));
  };
  const RecentLine* source = nullptr;
  for (const RecentLine& r : recent_) {
    if (r.bandX1 >= 0 && near(r)) {
      source = &r;
      break;
    }
  }
  if (source == nullptr) {
    SurfaceNotes::bandsOf(x1, y1, x2, y2, oldest->bands, BandSlack);
    oldest->bandX1 = x1;
    oldest->bandY1 = y1;
    oldest->bandX2 = x2;
    oldest->bandY2 = y2;
    oldest->finds.era = 0;
  } else if (source != oldest) {
    oldest->bands = source->bands;
    oldest->finds = source->finds;
    oldest->bandX1 = source->bandX1;
    oldest->bandY1 = source->bandY1;
    oldest->bandX2 = source->bandX2;
    oldest->bandY2 = source->bandY2;
  }
  return *oldest;
}

// A standing line or box needs nothing when no stretch of it is spoilt, and only those when a
// few are; one spoilt nearly all over is drawn as a whole by the caller (false).
bool Screen::redrawnFromNotes(SurfaceNotes::StandingLine& line) {
  if (line.spoilt == 0) return true;
  if (2 * line.spoilt > line.stretchCount) return false;
  redrawStanding(line);
  return true;
}

void Screen::redrawStanding(SurfaceNotes::StandingLine& line) {
  const std::uint8_t c = static_cast<std::uint8_t>(line.colour);
  const std::ptrdiff_t rowStep = line.y2 > line.y1 ? ScreenWidth : -ScreenWidth;
  const std::ptrdiff_t majorStep = line.xMajor ? 1 : rowStep;
  const std::ptrdiff_t minorStep = line.xMajor ? rowStep : 1;
  for (int word = 0; word < static_cast<int>(line.spoiltStretches.size()); ++word) {
    for (std::uint64_t bits = line.spoiltStretches[word]; bits != 0; bits &= bits - 1) {
      const SurfaceNotes::Stretch& s = line.stretches[64 * word + std::countr_zero(bits)];
      const int left = std::min(s.x, s.lastX), right = std::max(s.x, s.lastX);
      const int top = std::min(s.y, s.lastY), bottom = std::max(s.y, s.lastY);
      // A stretch within one row or one column is a span of it (every stretch of a box is);
      // any other follows its line's rule from its first pixel.
      if (top == bottom) {
        FillSpan(pixels_.data() + top * ScreenWidth + left, c, right - left + 1);
      } else if (left == right) {
        FillColumn(pixels_.data() + top * ScreenWidth + left, c, bottom - top + 1, ScreenWidth);
      } else {
        StepPixels(pixels_.data() + s.y * ScreenWidth + s.x, c, s.pixels - 1, s.error, line.major,
                   line.minor, majorStep, minorStep);
      }
      notes_.wrote(left, top, right, bottom, line.colour);
    }
  }
  SurfaceNotes::redrawn(line);
}

void Screen::DrawLine(float x1, float y1, float x2, float y2) {
  DrawLine(x1, y1, x2, y2, colour_);
}

void Screen::DrawLine(float x1, float y1, float x2, float y2, int colour) {
  lineRounded(RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2), ColourIndex(colour));
}

bool Screen::AsLongSlant(int x1, int y1, int x2, int y2, LongSlant& line) {
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) return false;
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool xMajor = dx >= dy;
  const int M = xMajor ? dx : dy, m = xMajor ? dy : dx;
  if (m == 0 || M < OffsetLength) return false;
  const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
  line = {
      x1, y1, x2, y2, M, m, xMajor ? 1 : rowStep, xMajor ? rowStep : 1, !FromOffsets(xMajor, M, m)};
  return true;
}

void Screen::MoveLine(const LineEnds& from, int wipe, const LineEnds& to, int colour) {
  LongSlant a{}, b{};
  if (!AsLongSlant(RoundCoord(from.x1), RoundCoord(from.y1), RoundCoord(from.x2),
                   RoundCoord(from.y2), a) ||
      !AsLongSlant(RoundCoord(to.x1), RoundCoord(to.y1), RoundCoord(to.x2), RoundCoord(to.y2), b)) {
    DrawLine(from.x1, from.y1, from.x2, from.y2, wipe);
    DrawLine(to.x1, to.y1, to.x2, to.y2, colour);
    return;
  }
  const std::uint8_t w = ColourIndex(wipe), c = ColourIndex(colour);
  RecentLine& old = recentLine(a.x1, a.y1, a.x2, a.y2, a.M, a.m, a.majorStep, a.minorStep);
  // The old line was used last, so this does not take its place.
  RecentLine& now = recentLine(b.x1, b.y1, b.x2, b.y2, b.M, b.m, b.majorStep, b.minorStep);
  std::uint8_t* const surface = pixels_.data();
  const int startA = a.y1 * ScreenWidth + a.x1, startB = b.y1 * ScreenWidth + b.x1;
  auto draw = [&](const LongSlant& line, const RecentLine& kept, std::uint8_t colour) {
    std::uint8_t* const p = surface + line.y1 * ScreenWidth + line.x1;
    if (line.runs) {
      RunPixels(p, colour, line.M, line.m, line.majorStep, line.minorStep);
    } else {
      SetAt(p, colour, kept.offsets.data(), line.M + 1);
    }
  };
  if (&old == &now) {
    // Wiped and drawn at the same place, a line only needs drawing.
    draw(b, now, c);
  } else if (!a.runs && !b.runs && a.majorStep == b.majorStep) {
    // Both lines have one pixel at every place along a shared major axis, pixel k of the old
    // line and pixel k + shift of the new one; so the wipe and the drawing go along it in turn,
    // from where both lines are, with what only one line has before and after.
    const int shift = a.majorStep == 1 ? a.x1 - b.x1 : (a.y1 - b.y1) * (a.majorStep / ScreenWidth);
    const int from = std::max(0, -shift), to = std::min(a.M, b.M - shift) + 1;
    if (from >= to) {
      draw(a, old, w);
      draw(b, now, c);
    } else {
      SetAt(surface + startA, w, old.offsets.data(), from);
      SetAt(surface + startA, w, old.offsets.data() + to, a.M + 1 - to);
      SetAtInTurn(surface + startA, w, old.offsets.data() + from, surface + startB, c,
                  now.offsets.data() + from + shift, to - from);
      SetAt(surface + startB, c, now.offsets.data(), from + shift);
      SetAt(surface + startB, c, now.offsets.data() + to + shift, b.M + 1 - to - shift);
    }
  } else {
    draw(a, old, w);
    draw(b, now, c);
  }
  if (&old != &now) notes_.wrote(old.bands, w, old.finds);
  old.colour = w;
  notes_.wrote(now.bands, c, now.finds);
  now.colour = c;
}

void Screen::DrawBox(float x1, float y1, float x2, float y2) {
  DrawBox(x1, y1, x2, y2, colour_);
}

void Screen::DrawBox(float x1, float y1, float x2, float y2, int colour) {
  const int l = RoundCoord(x1), t = RoundCoord(y1), r = RoundCoord(x2), b = RoundCoord(y2);
  const std::uint8_t c = ColourIndex(colour);
  // A large box drawn again and again, such as the border and the pads, may stand as a whole
  // (not the taxi's frame, which moves and is drawn over all the time).
  const int left = std::min(l, r), right = std::max(l, r);
  const int top = std::min(t, b), bottom = std::max(t, b);
  SurfaceNotes::StandingLine* box = nullptr;
  if (right - left >= StandingLength && bottom - top >= StandingLength && OnScreen(left, top) &&
      OnScreen(right, bottom)) {
    box = notes_.standingBox(left, top, right, bottom, c);
    if (box != nullptr && redrawnFromNotes(*box)) return;
  }
  if (box == nullptr && right - left < 2 * StandingLength && bottom - top < 2 * StandingLength &&
      OnScreen(left, top) && OnScreen(right, bottom)) {
    // A small box on the screen, such as the taxi's frame: two spans and two columns, which
    // set the pixels of the four sides in any order as they are all of one colour.
    std::uint8_t* const corner = pixels_.data() + top * ScreenWidth + left;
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
  lineRounded(l, t, r, t, c);
  lineRounded(r, t, r, b, c);
  lineRounded(l, b, r, b, c);
  lineRounded(l, t, l, b, c);
  if (box != nullptr) notes_.redrawnWhole(*box);
}

void Screen::FillBox(float x1, float y1, float x2, float y2) {
  FillBox(x1, y1, x2, y2, colour_);
}

void Screen::FillBox(float x1, float y1, float x2, float y2, int colour) {
  const int ax = RoundCoord(x1), ay = RoundCoord(y1), bx = RoundCoord(x2), by = RoundCoord(y2);
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), MaxX);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), MaxY);
  if (left > right || top > bottom) return;
  const std::uint8_t c = ColourIndex(colour);
  const int width = right - left + 1;
  std::uint8_t* row = pixels_.data() + top * ScreenWidth + left;
  for (int y = top; y <= bottom; ++y, row += ScreenWidth) FillSpan(row, c, width);
  notes_.wrote(left, top, right, bottom, c);
}

// Reports the part of the square around a circle that lies on the screen.
void Screen::wroteCircle(int x0, int y0, int radius, std::uint8_t colour) {
  const long left = std::max(0L, long{x0} - radius),
             right = std::min(long{MaxX}, long{x0} + radius);
  const long top = std::max(0L, long{y0} - radius),
             bottom = std::min(long{MaxY}, long{y0} + radius);
  if (left > right || top > bottom) return;
  notes_.wrote(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
               static_cast<int>(bottom), colour);
}

void Screen::DrawCircle(float cx, float cy, float r) {
  DrawCircle(cx, cy, r, colour_);
}

void Screen::DrawCircle(float cx, float cy, float r, int colour) {
  const int x0 = RoundCoord(cx), y0 = RoundCoord(cy), radius = CircleRadius(r);
  const std::uint8_t c = ColourIndex(colour);
  const bool whole = CircleOnScreen(x0, y0, radius);
  if (whole) {
    std::uint8_t* centre = pixels_.data() + y0 * ScreenWidth + x0;
    ForEachCircleOffset(radius, [&](int x, int y) {
      const int down = y * ScreenWidth;
      centre[down + x] = c;
      centre[-down + x] = c;
      centre[-down - x] = c;
      centre[down - x] = c;
    });
    wroteCircle(x0, y0, radius, c);
    return;
  }
  auto put = [&](int x, int y) {
    if (OnScreen(x, y)) pixels_[y * ScreenWidth + x] = c;
  };
  ForEachCircleOffset(radius, [&](int x, int y) {
    put(x0 + x, y0 + y);
    put(x0 + x, y0 - y);
    put(x0 - x, y0 - y);
    put(x0 - x, y0 + y);
  });
  wroteCircle(x0, y0, radius, c);
}

void Screen::fillArcTable(int radius) {
  if (arcTable_.radius == radius) return;
  ArcTable& t = arcTable_;
  int count = 0;
  ForEachCircleOffset(radius, [&](int x, int y) {
    t.x[count] = static_cast<std::int16_t>(x);
    t.y[count] = static_cast<std::int16_t>(y);
    const int down = y * ScreenWidth;
    t.bytes[0][count] = down + x;
    t.bytes[1][count] = -down + x;
    t.bytes[2][count] = -down - x;
    t.bytes[3][count] = down - x;
    ++count;
  });
  // x - y runs from -r at the first offset to r at the last, growing strictly.
  int i = 1;
  for (int d = -radius; d <= radius + 1; ++d) {
    while (i < count && t.x[i] - t.y[i] < d) ++i;
    t.firstAtLeast[d + radius] = static_cast<std::int16_t>(i);
  }
  t.radius = radius;
  t.count = count;
}

int Screen::arcEndCode(int radius, float angle) {
  const std::uint32_t bits = BitCast<std::uint32_t>(angle);
  for (const ArcEnd& e : arcEnds_) {
    if (e.radius == radius && e.angle == bits) return e.code;
  }
  const int code = DirectionCode(ArcOffsetX(radius, angle), ArcOffsetY(radius, angle));
  arcEnds_[nextArcEnd_] = {radius, bits, code};
  nextArcEnd_ = (nextArcEnd_ + 1) % static_cast<int>(arcEnds_.size());
  return code;
}

// Inclusive intervals of direction codes: an arc is one, or two through angle 0; what is left
// of one arc without another is at most four.
struct Screen::CodeSpans {
  static constexpr long Below = LONG_MIN / 2, Above = LONG_MAX / 2;
  std::array<std::array<long, 2>, 4> span{};
  int count = 0;
  void add(long lo, long hi) {
    if (lo <= hi) span[count++] = {lo, hi};
  }
  bool has(long p) const {
    for (int i = 0; i < count; ++i)
      if (p >= span[i][0] && p <= span[i][1]) return true;
    return false;
  }
  // The arc from code ps to code pe: through angle 0 unless pe is the larger.
  static CodeSpans Arc(int ps, int pe) {
    CodeSpans s;
    if (pe > ps) {
      s.add(ps, pe);
    } else {
      s.add(Below, pe);
      s.add(ps, Above);
    }
    return s;
  }
  // The codes of this arc that the arc from qs to qe does not have.
  CodeSpans without(int qs, int qe) const {
    CodeSpans gaps, out;
    if (qe > qs) {
      gaps.add(Below, qs - 1L);
      gaps.add(qe + 1L, Above);
    } else {
      gaps.add(qe + 1L, qs - 1L);
    }
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < gaps.count; ++j)
        out.add(std::max(span[i][0], gaps.span[j][0]), std::min(span[i][1], gaps.span[j][1]));
    return out;
  }
};

void Screen::DrawArc(float cx, float cy, float r, int colour, float start, float end) {
  const int radius = CircleRadius(r);
  arcPixels(RoundCoord(cx), RoundCoord(cy), radius, ColourIndex(colour),
            CodeSpans::Arc(arcEndCode(radius, start), arcEndCode(radius, end)));
}

void Screen::MoveArc(const ArcPlace& from, int wipe, const ArcPlace& to, int colour) {
  const int x0 = RoundCoord(from.cx), y0 = RoundCoord(from.cy), radius = CircleRadius(from.r);
  if (RoundCoord(to.cx) != x0 || RoundCoord(to.cy) != y0 || CircleRadius(to.r) != radius) {
    DrawArc(from.cx, from.cy, from.r, wipe, from.start, from.end);
    DrawArc(to.cx, to.cy, to.r, colour, to.start, to.end);
    return;
  }
  // Each pixel of the circle has a code of its own, so the pixels of both arcs end in the new
  // colour and those of the old arc alone in the wipe's, whichever goes first.
  const int ps = arcEndCode(radius, from.start), pe = arcEndCode(radius, from.end);
  const int qs = arcEndCode(radius, to.start), qe = arcEndCode(radius, to.end);
  arcPixels(x0, y0, radius, ColourIndex(wipe), CodeSpans::Arc(ps, pe).without(qs, qe));
  arcPixels(x0, y0, radius, ColourIndex(colour), CodeSpans::Arc(qs, qe));
}

// Sets the pixels of the circle of this centre and radius whose direction codes lie in the spans.
void Screen::arcPixels(int x0, int y0, int radius, std::uint8_t c, const CodeSpans& spans) {
  if (spans.count == 0) return;
  const bool whole = CircleOnScreen(x0, y0, radius);
  auto set = [&](int dx, int dy) {
    if (!spans.has(DirectionCode(dx, dy))) return false;
    const int x = x0 + dx, y = y0 + dy;
    if (!whole && !OnScreen(x, y)) return false;
    pixels_[y * ScreenWidth + x] = c;
    return true;
  };

  // A circle larger than the screen is tested pixel by pixel.
  if (radius >= TabledArcRadius) {
    ForEachCircleOffset(radius, [&](int x, int y) {
      set(x, y);
      set(x, -y);
      set(-x, -y);
      set(-x, y);
    });
    wroteCircle(x0, y0, radius, c);
    return;
  }

  // Every pixel is decided by its own direction code alone and all get the one colour, so the
  // order of the writes does not matter. Off the axes, each of the four mirror images of the
  // quadrant has codes that are base +- (x - y), and x - y grows strictly along the list of
  // offsets, so the pixels that an interval of codes keeps are one run of the list, looked up
  // in the table and then written without tests. Offsets on an axis, the first and the last of
  // the list, are tested on their own.
  fillArcTable(radius);
  const ArcTable& t = arcTable_;
  const int count = t.count;
  // The first index from 1 on whose x - y is at least d (count - 1 when there is none).
  auto firstAtLeast = [&](long d) {
    return static_cast<int>(t.firstAtLeast[std::clamp<long>(d, -radius, radius + 1) + radius]);
  };
  std::uint8_t* const surface = pixels_.data();
  // Mirror image `m`, (sx * x, sy * y), whose codes are base + sign * (x - y).
  auto mirror = [&](int m, int sx, int sy, int base, int sign) {
    auto run = [&](int from, int to) {
      if (whole) {
        std::uint8_t* const centre = surface + y0 * ScreenWidth + x0;
        const std::int32_t* const bytes = t.bytes[m].data();
        for (int i = from; i <= to; ++i) centre[bytes[i]] = c;
      } else {
        for (int i = from; i <= to; ++i) {
          const int x = x0 + sx * t.x[i], y = y0 + sy * t.y[i];
          if (OnScreen(x, y)) surface[y * ScreenWidth + x] = c;
        }
      }
      // Along the list x grows and y falls, so the run lies in the box of its two ends.
      const int xa = x0 + sx * t.x[from], xb = x0 + sx * t.x[to];
      const int ya = y0 + sy * t.y[from], yb = y0 + sy * t.y[to];
      const int left = std::max(std::min(xa, xb), 0), right = std::min(std::max(xa, xb), MaxX);
      const int top = std::max(std::min(ya, yb), 0), bottom = std::min(std::max(ya, yb), MaxY);
      if (left <= right && top <= bottom) notes_.wrote(left, top, right, bottom, c);
    };
    // Writes the offsets off the axes whose codes lie from lo to hi (both included).
    auto keep = [&](long lo, long hi) {
      int from, to;
      if (sign > 0) {
        from = firstAtLeast(lo - base);
        to = firstAtLeast(hi - base + 1) - 1;
      } else {
        from = firstAtLeast(base - hi);
        to = firstAtLeast(base - lo + 1) - 1;
      }
      to = std::min(to, count - 2);
      if (from <= to) run(from, to);
    };
    for (int i = 0; i < spans.count; ++i) keep(spans.span[i][0], spans.span[i][1]);
  };
  mirror(0, 1, 1, 6000, 1);    // (x, y): 6000 + x - y
  mirror(1, 1, -1, 0, -1);     // (x, -y): y - x
  mirror(2, -1, -1, 2000, 1);  // (-x, -y): 2000 + x - y
  mirror(3, -1, 1, 4000, -1);  // (-x, y): 4000 - x + y
  auto put = [&](int dx, int dy) {
    if (set(dx, dy)) notes_.wrote(x0 + dx, y0 + dy, x0 + dx, y0 + dy, c);
  };
  for (const int i : {0, count - 1}) {
    const int x = t.x[i], y = t.y[i];
    put(x, y);
    put(x, -y);
    put(-x, -y);
    put(-x, y);
  }
}

std::uint8_t* Screen::paintCell(int row, int column, std::uint16_t shows) {
  const int left = (column - 1) * CellWidth, top = (row - 1) * CellHeight;
  notes_.wrote(left, top, left + CellWidth - 1, top + CellHeight - 1, SurfaceNotes::Mixed);
  if (shows != 0) notes_.noteCell((row - 1) * TextColumns + (column - 1), shows);
  return pixels_.data() + top * ScreenWidth + left;
}

std::uint8_t* Screen::rewriteRows(int top, int bottom) {
  notes_.wrote(0, top, MaxX, bottom, SurfaceNotes::Mixed);
  return pixels_.data();
}

int Screen::PixelColour(float x, float y, ProbeRule rule) const {
  const int px = RoundCoord(x), py = RoundCoord(y);
  const int colour = OnScreen(px, py) ? pixels_[py * ScreenWidth + px] : -1;
  if (probeLog_) probeLog_->record(px, py, colour, rule);
  return colour;
}

}  // namespace hk
