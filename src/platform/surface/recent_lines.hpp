#pragma once
// The last few long slanted lines that the surface drew, by their ends, with what it takes to
// draw them again: their pixels' offsets and the bands of tiles that they cross, and what those
// bands were found to meet. A line that moves is wiped where it was last drawn, so the wipe
// finds all of this ready.
#include <array>
#include <cstdint>

#include "platform/surface/coordinates.hpp"
#include "platform/surface/surface_notes.hpp"

namespace hk {

// Slanted lines at least this long along their major axis are long.
constexpr int LongSlantLength = 32;

// A long slanted line with both ends on the screen, from its left end: M steps along the major
// axis, m of them also along the minor one, each step `majorStep` and `minorStep` bytes of the
// surface. It is drawn from its offsets, unless it is nearly flat (`runs`): runs along a row
// cost less.
struct LongSlant {
  int x1, y1, x2, y2;
  int M, m;
  int majorStep, minorStep;
  bool runs;
  // The line between two rounded end points, when it is a long slanted one on the screen.
  static bool Of(int x1, int y1, int x2, int y2, LongSlant& line);
};

// True when a slanted line of these lengths is drawn from its offsets: a long one, unless it is
// nearly flat.
inline bool FromOffsets(bool xMajor, int M, int m) {
  return M >= LongSlantLength && !(xMajor && M >= 4 * m);
}

class RecentLines {
 public:
  struct Line {
    int x1 = -1, y1 = 0, x2 = 0, y2 = 0;  // from its left end; x1 -1: an empty slot
    int colour = -1;                      // the colour it was last drawn in
    std::uint32_t used = 0;
    // Byte offsets of its pixels from the first (only for a line drawn from its offsets).
    std::array<std::int32_t, ScreenWidth + 8> offsets;
    // The ends that the bands were worked out for (x -1: none), within BandSlack of these.
    int bandX1 = -1, bandY1 = 0, bandX2 = 0, bandY2 = 0;
    SurfaceNotes::LineBands bands;
    SurfaceNotes::BandFinds finds;
  };

  // The bands of a line kept here hold every line whose ends lie this close to those they were
  // worked out for, so that a line that moves a pixel takes them from where it was.
  static constexpr int BandSlack = 2;

  // The colour that the line with these ends was last drawn in, -1 when it is not kept.
  int lastColour(int x1, int y1, int x2, int y2) const {
    for (const Line& r : lines_) {
      if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) return r.colour;
    }
    return -1;
  }
  // The kept line with these ends, taken in (in place of the one used longest ago) when it is
  // not kept: its offsets worked out when it is drawn from them, its bands taken from a line
  // nearby or worked out.
  Line& take(const LongSlant& line) {
    return take(line.x1, line.y1, line.x2, line.y2, line.M, line.m, line.majorStep, line.minorStep);
  }
  Line& take(int x1, int y1, int x2, int y2, int M, int m, int majorStep, int minorStep);

 private:
  static constexpr int Kept = 4;
  std::array<Line, Kept> lines_{};
  std::uint32_t uses_ = 0;
};

}  // namespace hk
