// The drawing rules, one pixel at a time.
#include "platform/surface/reference_surface.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hk {

namespace {

// An arc end's offset, rounded: cosine and sine are taken in double precision, so that only
// the final rounding decides the pixel.
int RoundOffset(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// The colour of a cell's pixel that its glyph row leaves unset.
constexpr std::uint8_t CellBackground = 0;
constexpr unsigned LeftmostGlyphBit = 0x80;

}  // namespace

int ArcEndCode(int radius, float angle) {
  return DirectionCode(RoundOffset(radius * std::cos(double{angle})),
                       RoundOffset(-radius * std::sin(double{angle})));
}

void ReferenceSurface::InitScreen() {
  ClearScreen();
  colour_ = 15;
}

void ReferenceSurface::ClearScreen() {
  pixels_.fill(0);
  cursorRow = 1;
  cursorColumn = 1;
}

void ReferenceSurface::SetTextColour(int colour) {
  colour_ = ColourIndex(colour);
}

void ReferenceSurface::DrawLine(float x1, float y1, float x2, float y2, int colour) {
  lineBetween(RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2), ColourIndex(colour));
}

// The midpoint rule between two rounded end points, clipped first when one lies off the screen.
void ReferenceSurface::lineBetween(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if ((!OnScreen(x1, y1) || !OnScreen(x2, y2)) && !ClipLine(x1, y1, x2, y2)) return;
  // Drawing starts at the left end; with both ends in one column, at the second end point.
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int sy = y2 > y1 ? 1 : -1;
  int x = x1, y = y1;
  plot(x, y, colour);
  if (dx >= dy) {
    int e = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      if (e >= 0) {
        y += sy;
        e += 2 * dy - 2 * dx;
      } else {
        e += 2 * dy;
      }
      ++x;
      plot(x, y, colour);
    }
  } else {
    int e = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      if (e >= 0) {
        ++x;
        e += 2 * dx - 2 * dy;
      } else {
        e += 2 * dx;
      }
      y += sy;
      plot(x, y, colour);
    }
  }
}

// Four lines between the rounded corners, each clipped on its own: top, right, bottom, left.
void ReferenceSurface::DrawBox(float x1, float y1, float x2, float y2, int colour) {
  const int l = RoundCoord(x1), t = RoundCoord(y1), r = RoundCoord(x2), b = RoundCoord(y2);
  const std::uint8_t c = ColourIndex(colour);
  lineBetween(l, t, r, t, c);
  lineBetween(r, t, r, b, c);
  lineBetween(l, b, r, b, c);
  lineBetween(l, t, l, b, c);
}

void ReferenceSurface::FillBox(float x1, float y1, float x2, float y2, int colour) {
  const int ax = RoundCoord(x1), ay = RoundCoord(y1), bx = RoundCoord(x2), by = RoundCoord(y2);
  const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), MaxX);
  const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), MaxY);
  const std::uint8_t c = ColourIndex(colour);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) pixels_[y * ScreenWidth + x] = c;
}

void ReferenceSurface::DrawCircle(float cx, float cy, float r, int colour) {
  CircleAround(RoundCoord(cx), RoundCoord(cy), CircleRadius(r), ColourIndex(colour));
}

void ReferenceSurface::DrawArc(float cx, float cy, float r, int colour, float start, float end) {
  const int radius = CircleRadius(r);
  ArcAround(RoundCoord(cx), RoundCoord(cy), radius, ArcEndCode(radius, start),
            ArcEndCode(radius, end), ColourIndex(colour));
}

// The pixels of the circle whose direction codes lie on the arc between the codes of its ends.
void ReferenceSurface::ArcAround(int x0, int y0, int radius, int startCode, int endCode,
                                 std::uint8_t colour) {
  auto keep = [&](int dx, int dy) {
    if (OnArc(DirectionCode(dx, dy), startCode, endCode)) plot(x0 + dx, y0 + dy, colour);
  };
  ForEachCircleOffset(radius, [&](int x, int y) {
    keep(x, y);
    keep(x, -y);
    keep(-x, -y);
    keep(-x, y);
  });
}

void ReferenceSurface::DrawCell(int row, int column, unsigned char code, const GlyphTable& font) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  std::uint8_t* p = cellCorner(row, column);
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
    const unsigned bits = font[code][y];
    for (int x = 0; x < CellWidth; ++x)
      p[x] = (bits & LeftmostGlyphBit >> x) ? colour_ : CellBackground;
  }
}

void ReferenceSurface::DrawCells(int row, int column, std::string_view codes,
                                 const GlyphTable& font, std::uint64_t) {
  for (const char code : codes) DrawCell(row, column++, static_cast<unsigned char>(code), font);
}

void ReferenceSurface::InvertCell(int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  std::uint8_t* p = cellCorner(row, column);
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth)
    for (int x = 0; x < CellWidth; ++x) p[x] = static_cast<std::uint8_t>(15 - (p[x] & 15));
}

void ReferenceSurface::ScrollCellRows(int top, int bottom) {
  const int first = (top - 1) * CellHeight, last = bottom * CellHeight - 1;
  for (int y = first; y <= last - CellHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      pixels_[y * ScreenWidth + x] = pixels_[(y + CellHeight) * ScreenWidth + x];
  for (int y = last - CellHeight + 1; y <= last; ++y)
    for (int x = 0; x < ScreenWidth; ++x) pixels_[y * ScreenWidth + x] = CellBackground;
}

}  // namespace hk
