// Arcs from the table of a quarter circle.
#include "platform/surface/arc_table.hpp"

#include <algorithm>

#include "platform/compat/bit_cast.hpp"
#include "platform/surface/reference_surface.hpp"

namespace hk {

namespace {

// The four mirror images (sx * x, sy * y) of an offset (x, y) of the quarter in the table. Off
// the axes, the direction code of a mirror image is base + sign * (x - y), and x - y grows
// strictly along the table, so the offsets whose codes lie in an interval are one run of it.
struct Mirror {
  int sx, sy, base, sign;
};
constexpr std::array<Mirror, 4> Mirrors = {{
    {1, 1, LowerRightBase, 1},    // (x, y)
    {1, -1, UpperRightBase, -1},  // (x, -y)
    {-1, -1, UpperLeftBase, 1},   // (-x, -y)
    {-1, 1, LowerLeftBase, -1},   // (-x, y)
}};

}  // namespace

CodeSpans CodeSpans::Arc(int ps, int pe) {
  CodeSpans s;
  if (pe > ps) {
    s.add(ps, pe);
  } else {
    s.add(LowestCode, pe);
    s.add(ps, HighestCode);
  }
  return s;
}

CodeSpans CodeSpans::without(int qs, int qe) const {
  CodeSpans gaps, out;
  if (qe > qs) {
    gaps.add(LowestCode, qs - 1L);
    gaps.add(qe + 1L, HighestCode);
  } else {
    gaps.add(qe + 1L, qs - 1L);
  }
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < gaps.count; ++j)
      out.add(std::max(span[i][0], gaps.span[j][0]), std::min(span[i][1], gaps.span[j][1]));
  return out;
}

int ArcTable::endCode(int radius, float angle) {
  const std::uint32_t bits = BitCast<std::uint32_t>(angle);
  for (const EndCode& e : ends_) {
    if (e.radius == radius && e.angle == bits) return e.code;
  }
  const int code = ArcEndCode(radius, angle);
  ends_[nextEnd_] = {radius, bits, code};
  nextEnd_ = (nextEnd_ + 1) % KeptEnds;
  return code;
}

void ArcTable::fill(int radius) {
  if (radius_ == radius) return;
  int count = 0;
  ForEachCircleOffset(radius, [&](int x, int y) {
    x_[count] = static_cast<std::int16_t>(x);
    y_[count] = static_cast<std::int16_t>(y);
    for (int m = 0; m < static_cast<int>(Mirrors.size()); ++m) {
      bytes_[m][count] = Mirrors[m].sy * y * ScreenWidth + Mirrors[m].sx * x;
    }
    ++count;
  });
  // x - y runs from -r at the first offset to r at the last, growing strictly.
  int i = 1;
  for (int d = -radius; d <= radius + 1; ++d) {
    while (i < count && x_[i] - y_[i] < d) ++i;
    firstAtLeast_[d + radius] = static_cast<std::int16_t>(i);
  }
  radius_ = radius;
  count_ = count;
}

int ArcTable::firstAtLeast(long d) const {
  return firstAtLeast_[std::clamp<long>(d, -radius_, radius_ + 1) + radius_];
}

// Where an arc is drawn: its circle, its colour, and whether the circle lies wholly on the
// screen, so that its pixels need no test.
struct ArcTable::Place {
  std::uint8_t* pixels;
  SurfaceNotes& notes;
  int x0, y0;
  std::uint8_t colour;
  bool whole;
};

// Sets the offsets from..to of the table in one mirror image and reports the box of the run:
// along the table x grows and y falls, so the run lies in the box of its two ends.
void ArcTable::run(const Place& at, int mirror, int from, int to) const {
  const Mirror& m = Mirrors[mirror];
  if (at.whole) {
    std::uint8_t* const centre = at.pixels + at.y0 * ScreenWidth + at.x0;
    const std::int32_t* const bytes = bytes_[mirror].data();
    const std::uint8_t c = at.colour;
    // Four stores a step: the loop's own work is most of what a store costs here.
    int i = from;
    for (; i + 3 <= to; i += 4) {
      centre[bytes[i]] = c;
      centre[bytes[i + 1]] = c;
      centre[bytes[i + 2]] = c;
      centre[bytes[i + 3]] = c;
    }
    for (; i <= to; ++i) centre[bytes[i]] = c;
  } else {
    for (int i = from; i <= to; ++i) {
      const int x = at.x0 + m.sx * x_[i], y = at.y0 + m.sy * y_[i];
      if (OnScreen(x, y)) at.pixels[y * ScreenWidth + x] = at.colour;
    }
  }
  const int xa = at.x0 + m.sx * x_[from], xb = at.x0 + m.sx * x_[to];
  const int ya = at.y0 + m.sy * y_[from], yb = at.y0 + m.sy * y_[to];
  const int left = std::max(std::min(xa, xb), 0), right = std::min(std::max(xa, xb), MaxX);
  const int top = std::max(std::min(ya, yb), 0), bottom = std::min(std::max(ya, yb), MaxY);
  if (left <= right && top <= bottom) at.notes.wrote(left, top, right, bottom, at.colour);
}

// Every pixel is decided by its own direction code alone and all get the one colour, so the
// order of the writes does not matter: each interval of codes is one run of the table in each
// mirror image, looked up and written without tests. The offsets on an axis, the first and the
// last of the table, have codes of their own and are tested one by one.
void ArcTable::draw(std::uint8_t* pixels, SurfaceNotes& notes, int x0, int y0, int radius,
                    std::uint8_t colour, const CodeSpans& spans) {
  if (spans.count == 0) return;
  fill(radius);
  const Place at{
      pixels, notes,
      x0,     y0,
      colour, x0 - radius >= 0 && x0 + radius <= MaxX && y0 - radius >= 0 && y0 + radius <= MaxY};
  const int lastOffAxis = count_ - 2;
  for (int mirror = 0; mirror < static_cast<int>(Mirrors.size()); ++mirror) {
    const Mirror& m = Mirrors[mirror];
    for (int i = 0; i < spans.count; ++i) {
      // The offsets whose codes base + sign * (x - y) lie from lo to hi.
      const long lo = spans.span[i][0], hi = spans.span[i][1];
      const int from = m.sign > 0 ? firstAtLeast(lo - m.base) : firstAtLeast(m.base - hi);
      const int to = std::min(
          lastOffAxis,
          (m.sign > 0 ? firstAtLeast(hi - m.base + 1) : firstAtLeast(m.base - lo + 1)) - 1);
      if (from <= to) run(at, mirror, from, to);
    }
  }
  // The first offset, (0, r), has two places of its own, (0, r) and (0, -r): mirrors 0 and 1;
  // the last, (r, 0), has (r, 0) and (-r, 0): mirrors 0 and 2. The other mirrors repeat them.
  struct AxisPoint {
    int offset, mirror;
  };
  const std::array<AxisPoint, 4> axisPoints = {{{0, 0}, {0, 1}, {count_ - 1, 0}, {count_ - 1, 2}}};
  for (const AxisPoint& p : axisPoints) {
    const Mirror& m = Mirrors[p.mirror];
    const int dx = m.sx * x_[p.offset], dy = m.sy * y_[p.offset];
    const long code = DirectionCode(dx, dy);
    bool kept = false;
    for (int s = 0; s < spans.count; ++s)
      kept |= code >= spans.span[s][0] && code <= spans.span[s][1];
    const int x = x0 + dx, y = y0 + dy;
    if (!kept || !OnScreen(x, y)) continue;
    pixels[y * ScreenWidth + x] = colour;
    notes.wrote(x, y, x, y, colour);
  }
}

}  // namespace hk
