/*
 * Turns a ghost's position into a list of distinct picture pixels and lightens them in the
 * window's own buffer. OutlineOf rounds and walks the strokes, and PaintGhost scales each
 * resulting point to a block of window pixels. GhostRows works out the touched rows from the
 * position alone, so its margins must cover whatever the stroke tables reach.
 */
#include "backend/window/ghost_outline.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/surface/screen.hpp"

namespace hk {

namespace {

// The body's frame and the cabin's three strokes, as offsets from the taxi's corner, for a
// taxi facing left (1) and right (2).
struct Stroke {
  float x1, y1, x2, y2;
};
constexpr Stroke BodyStrokes[] = {{0, 0, 20, 0}, {20, 0, 20, 5}, {20, 5, 0, 5}, {0, 5, 0, 0}};
constexpr Stroke CabinLeft[] = {{20, -1, 18, -5}, {18, -5, 10, -5}, {10, -5, 5, -1}};
// CabinLeft mirrored, each x taken from 20: 18 becomes 2 and 5 becomes 15.
constexpr Stroke CabinRight[] = {{0, -1, 2, -5}, {2, -5, 10, -5}, {10, -5, 15, -1}};

void AddStroke(GhostOutline& outline, const GhostMark& mark, const Stroke& s) {
  const int x1 = RoundCoord(mark.x + s.x1), y1 = RoundCoord(mark.y + s.y1);
  const int x2 = RoundCoord(mark.x + s.x2), y2 = RoundCoord(mark.y + s.y2);
  // One step for each pixel along the longer axis leaves no gaps. From (10, -5) to (15, -1) there
  // are 5 steps, and y runs -5, -4, -3, -3, -2, -1.
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps && outline.count < outline.points.size(); ++i) {
    // A point where the stroke before ended is not taken twice.
    const int x = steps == 0 ? x1 : x1 + ((x2 - x1) * i * 2 + steps) / (steps * 2);
    const int y = steps == 0 ? y1 : y1 + ((y2 - y1) * i * 2 + steps) / (steps * 2);
    const bool repeated =
        std::any_of(outline.points.begin(), outline.points.begin() + outline.count,
                    [&](const PicturePoint& p) { return p.x == x && p.y == y; });
    // A second entry for the same point would make PaintGhost lighten it twice.
    if (!repeated) outline.points[outline.count++] = {x, y};
  }
}

std::uint32_t* Row(const PixelBuffer& out, int y) {
  // The pitch counts bytes, so the row is found through a byte pointer.
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out.pixels) +
                                          static_cast<std::ptrdiff_t>(y) * out.pitch);
}

// Every byte halfway to 255: the same lightening in any 32-bit pixel format, and an opaque
// alpha stays opaque.
std::uint32_t Lighter(std::uint32_t pixel) {
  // The mask drops the bit each byte receives from its neighbour, and 0x7F + 0x80 is 0xFF, so no
  // sum carries over: 0x40 becomes 0xA0.
  return ((pixel >> 1) & 0x7F7F7F7Fu) + 0x80808080u;
}

}  // namespace

GhostOutline OutlineOf(const GhostMark& mark) {
  GhostOutline outline;
  if (!mark.shown) return outline;
  for (const Stroke& s : BodyStrokes) AddStroke(outline, mark, s);
  if (mark.facing == 1) {
    for (const Stroke& s : CabinLeft) AddStroke(outline, mark, s);
  } else if (mark.facing == 2) {
    for (const Stroke& s : CabinRight) AddStroke(outline, mark, s);
  }
  return outline;
}

PictureRows GhostRows(const GhostMark& mark) {
  if (!mark.shown) return {0, -1};
  // The strokes reach 5 rows up and down, with one more for rounding: y = 100 gives 94 to 106. For
  // a ghost wholly above or below the picture the limits leave last < first.
  const int top = std::max(0, RoundCoord(mark.y - 5) - 1);
  const int bottom = std::min(ScreenHeight - 1, RoundCoord(mark.y + 5) + 1);
  return {top, bottom};
}

void PaintGhost(const GhostMark& mark, const PictureFill& area, const PixelBuffer& out) {
  const GhostOutline outline = OutlineOf(mark);
  for (std::size_t i = 0; i < outline.count; ++i) {
    const PicturePoint p = outline.points[i];
    if (p.x < 0 || p.x >= ScreenWidth || p.y < 0 || p.y >= ScreenHeight) continue;
    const int x0 = area.x + p.x * area.w / ScreenWidth;
    // A block ends where the next point's begins, so neighbours neither overlap nor leave a gap:
    // at a width of 960 for 640, p.x = 1 covers columns 1 and 2.
    const int x1 = area.x + (p.x + 1) * area.w / ScreenWidth;
    const int y0 = area.y + p.y * area.h / ScreenHeight;
    const int y1 = area.y + (p.y + 1) * area.h / ScreenHeight;
    for (int y = std::max(0, y0); y < std::min(out.h, y1); ++y) {
      std::uint32_t* row = Row(out, y);
      for (int x = std::max(0, x0); x < std::min(out.w, x1); ++x) row[x] = Lighter(row[x]);
    }
  }
}

}  // namespace hk
