#pragma once
// The surface's drawing rules, stated plainly: every call works pixel by pixel, keeps nothing
// from one call to the next and leaves out nothing. The collision rules read back the pixels
// drawn here, so a question about a collision is answered by reading this and its .cpp.
//
// The game draws on Screen (screen.hpp), which gives exactly these pixels faster; the tests and
// the surface fuzzer hold the two side by side. The fast surface shares the free functions
// below and the steps of the class after rounding.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/surface/clip_line.hpp"
#include "platform/surface/coordinates.hpp"
#include "platform/surface/drawing_surface.hpp"
#include "platform/surface/probe_log.hpp"

namespace hk {

// The rounded radius of a circle; radius 0 draws as radius 1.
inline int CircleRadius(float r) {
  const int radius = RoundCoord(r);
  return radius == 0 ? 1 : radius;
}

// Calls plot(x, y) for every offset of the first quadrant of the circle of radius r, from
// (0, r) to (r, 0), by the integer midpoint method; e is x*x + y*y - r*r throughout. Each offset
// stands for the four pixels (+-x, +-y) round the centre.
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

// Direction codes: the place of an offset (dx, dy) round its circle, growing counter-clockwise
// on the screen from 0 at angle 0 (pointing right), one quarter turn per QuarterTurnCode. In
// each quarter the code is its base plus or minus dx and dy, so every pixel of a circle has a
// code of its own while the radius is below QuarterTurnCode / 2.
constexpr int QuarterTurnCode = 2000;
constexpr int UpperRightBase = 0;
constexpr int UpperLeftBase = QuarterTurnCode;
constexpr int LowerLeftBase = 2 * QuarterTurnCode;
constexpr int LowerRightBase = 3 * QuarterTurnCode;
inline int DirectionCode(int dx, int dy) {
  const int u = dx, v = -dy;  // v grows upwards
  if (v >= 0) return u >= 0 ? UpperRightBase + v - u : UpperLeftBase - u - v;
  return u < 0 ? LowerLeftBase + u - v : LowerRightBase + u + v;
}

// The code of an arc's end at `angle` on the circle of this radius: that of the offset
// (r cos a, -r sin a), each rounded to the nearest whole number.
int ArcEndCode(int radius, float angle);

// Whether a pixel of code p lies on the arc from code ps to code pe, counter-clockwise: through
// angle 0 unless pe is the larger.
inline bool OnArc(int p, int ps, int pe) {
  return pe > ps ? p >= ps && p <= pe : p >= ps || p <= pe;
}

// The surface, its current colour and text cursor, drawn on by the rules alone.
class ReferenceSurface {
 public:
  void InitScreen();               // all pixels 0, current colour 15, cursor (1, 1)
  void ClearScreen();              // all pixels 0, cursor (1, 1); colour unchanged
  void SetTextColour(int colour);  // colour AND 15
  int CurrentColour() const { return colour_; }

  // Coordinates are rounded with RoundCoord, colours taken AND 15; without a colour, the
  // current one.
  void DrawLine(float x1, float y1, float x2, float y2) { DrawLine(x1, y1, x2, y2, colour_); }
  void DrawLine(float x1, float y1, float x2, float y2, int colour);
  void DrawBox(float x1, float y1, float x2, float y2) { DrawBox(x1, y1, x2, y2, colour_); }
  void DrawBox(float x1, float y1, float x2, float y2, int colour);
  void FillBox(float x1, float y1, float x2, float y2) { FillBox(x1, y1, x2, y2, colour_); }
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void DrawCircle(float cx, float cy, float r) { DrawCircle(cx, cy, r, colour_); }
  void DrawCircle(float cx, float cy, float r, int colour);
  void DrawArc(float cx, float cy, float r, int colour, float start, float end);

  // Text cells (row 1..30, column 1..80), painted in the current colour; a cell off the grid
  // is left alone. A cell shows its glyph's pixels in the colour and the rest in 0.
  void DrawCell(int row, int column, unsigned char code, const GlyphTable& font);
  // The cells of the codes side by side from (row, column) on. A non-zero tag says what the
  // text stands for (a number's value, say): two texts drawn with one tag are the same text.
  void DrawCells(int row, int column, std::string_view codes, const GlyphTable& font,
                 std::uint64_t tag = 0);
  // How many cells from (row, column) on are known to show, in the current colour, the text
  // drawn there last with this tag; 0 when that is not known. Nothing is ever known here; the
  // caller then draws the text again.
  static int CellsShowing(int, int, std::uint64_t) { return 0; }
  // The same for a text by its codes: its length when a print of it at (row, column) would
  // change no pixel; never known here either.
  static int TextShowing(int, int, std::string_view, const GlyphTable&) { return 0; }
  // Colour c becomes 15 - c over the cell; doing it twice restores the cell.
  void InvertCell(int row, int column);
  // Cell rows top + 1..bottom move up one row and row bottom is cleared to 0
  // (1 <= top <= bottom <= 30).
  void ScrollCellRows(int top, int bottom);

  // Colour index 0..15 of the rounded point, -1 off the screen; recorded under `rule` in the
  // probe log while one is attached.
  int PixelColour(float x, float y, ProbeTag rule = UntaggedRead) const {
    const int px = RoundCoord(x), py = RoundCoord(y);
    const int colour = OnScreen(px, py) ? pixels_[py * ScreenWidth + px] : -1;
    if (probeLog_) probeLog_->record(px, py, colour, rule);
    return colour;
  }
  void SetProbeLog(ProbeLog* log) { probeLog_ = log; }

  // The pixels, row-major, ScreenWidth * ScreenHeight bytes, each 0..15.
  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint8_t at(int x, int y) const { return pixels_[y * ScreenWidth + x]; }
  // For a caller that sets pixels itself (restoring a snapshot).
  std::uint8_t* writablePixels() { return pixels_.data(); }

  // The text cursor, 1-based, moved by the text services.
  int cursorRow = 1;
  int cursorColumn = 1;

  // The rules' steps after rounding, for the fast surface to hand over what it does not speed
  // up: the circle round a rounded centre with a radius from CircleRadius, and the arc of such
  // a circle between the direction codes of its ends (ArcEndCode).
  void CircleAround(int x0, int y0, int radius, std::uint8_t colour) {
    ForEachCircleOffset(radius, [this, x0, y0, colour](int x, int y) {
      plot(x0 + x, y0 + y, colour);
      plot(x0 + x, y0 - y, colour);
      plot(x0 - x, y0 - y, colour);
      plot(x0 - x, y0 + y, colour);
    });
  }
  void ArcAround(int x0, int y0, int radius, int startCode, int endCode, std::uint8_t colour);

 private:
  // The line between two rounded end points, clipped first when one lies off the screen.
  void lineBetween(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void plot(int x, int y, std::uint8_t colour) {
    if (OnScreen(x, y)) pixels_[y * ScreenWidth + x] = colour;
  }
  std::uint8_t* cellCorner(int row, int column) {
    return pixels_.data() + (row - 1) * CellHeight * ScreenWidth + (column - 1) * CellWidth;
  }

  alignas(64) std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels_{};
  int colour_ = 15;
  ProbeLog* probeLog_ = nullptr;
};
static_assert(DrawingSurface<ReferenceSurface>);

}  // namespace hk
