#pragma once
// Drawing arcs from a table of the quarter circle of the last radius drawn, instead of walking
// the circle and testing every pixel's direction code (reference_surface.hpp has the rule).
#include <array>
#include <climits>
#include <cstdint>

#include "platform/surface/coordinates.hpp"
#include "platform/surface/surface_notes.hpp"

namespace hk {

// Inclusive intervals of direction codes: an arc is one, or two through angle 0; what is left
// of one arc without another is at most four.
struct CodeSpans {
  static constexpr long LowestCode = LONG_MIN / 2, HighestCode = LONG_MAX / 2;
  static constexpr int MaxSpans = 4;
  std::array<std::array<long, 2>, MaxSpans> span{};
  int count = 0;
  void add(long lo, long hi) {
    if (lo <= hi) span[count++] = {lo, hi};
  }
  // The arc from code ps to code pe: through angle 0 unless pe is the larger.
  static CodeSpans Arc(int ps, int pe);
  // The codes of this arc that the arc from qs to qe does not have.
  CodeSpans without(int qs, int qe) const;
};

class ArcTable {
 public:
  // Only circles that fit on the screen are tabled.
  static constexpr int MaxRadius = ScreenHeight / 2 - 1;
  static bool Tabled(int radius) { return radius > 0 && radius <= MaxRadius; }

  // The direction code of an arc's end (ArcEndCode), kept for the last few radii and angles:
  // an arc is usually wiped at the very angles it was drawn with.
  int endCode(int radius, float angle);

  // Sets to `colour` the pixels of the circle round (x0, y0) of a tabled radius whose direction
  // codes lie in the spans, on the surface `pixels`, and reports them to the notes run by run.
  void draw(std::uint8_t* pixels, SurfaceNotes& notes, int x0, int y0, int radius,
            std::uint8_t colour, const CodeSpans& spans);

 private:
  // The largest number of offsets in a quarter of a tabled circle.
  static constexpr int MaxOffsets = 340;
  void fill(int radius);
  // The first offset from 1 on whose x - y is at least d (count - 1 when there is none).
  int firstAtLeast(long d) const;
  struct Place;
  void run(const Place& at, int mirror, int from, int to) const;

  // One quarter of the circle, from (0, r) to (r, 0) as the midpoint rule steps; for each of its
  // mirror images (see arc_table.cpp) the distance in bytes of each offset from the centre; and,
  // for d from -r to r + 1, the first offset after (0, r) whose x - y is at least d.
  int radius_ = 0;  // 0: nothing tabled yet
  int count_ = 0;
  std::array<std::int16_t, MaxOffsets> x_{}, y_{};
  std::array<std::array<std::int32_t, MaxOffsets>, 4> bytes_{};
  std::array<std::int16_t, 2 * MaxRadius + 3> firstAtLeast_{};

  struct EndCode {
    int radius = 0;  // 0: empty
    std::uint32_t angle = 0;
    int code = 0;
  };
  static constexpr int KeptEnds = 4;
  std::array<EndCode, KeptEnds> ends_{};
  int nextEnd_ = 0;
};

}  // namespace hk
