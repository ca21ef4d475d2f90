// Keeping the last few long slanted lines.
#include "platform/surface/recent_lines.hpp"

#include <cstdlib>
#include <utility>

#include "platform/surface/pixel_runs.hpp"

namespace hk {

// Puts a line's ends in left-to-right order and measures its steps, then keeps such lines in a few
// slots found again by those exact ends. A line not found takes over the slot used longest ago,
// with bands shared from a nearby line where possible. The caller draws the line and stores its
// colour in the slot.
bool LongSlant::Of(int x1, int y1, int x2, int y2, LongSlant& line) {
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) return false;
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool xMajor = dx >= dy;
  const int M = xMajor ? dx : dy, m = xMajor ? dy : dx;
  if (m == 0 || M < LongSlantLength) return false;
  const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
  line = {
      x1, y1, x2, y2, M, m, xMajor ? 1 : rowStep, xMajor ? rowStep : 1, !FromOffsets(xMajor, M, m)};
  return true;
}

RecentLines::Line& RecentLines::take(int x1, int y1, int x2, int y2, int M, int m, int majorStep,
                                     int minorStep) {
  ++uses_;
  Line* oldest = lines_.data();
  for (Line& r : lines_) {
    if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) {
      r.used = uses_;
      return r;
    }
    if (r.used < oldest->used) oldest = &r;
  }
  oldest->x1 = x1;
  oldest->y1 = y1;
  oldest->x2 = x2;
  oldest->y2 = y2;
  oldest->used = uses_;
  // Until the caller stores a colour, lastColour answers -1 for these ends.
  oldest->colour = -1;
  if (FromOffsets(majorStep == 1, M, m))
    LineOffsets(oldest->offsets.data(), M, m, majorStep, minorStep);
  // A moving line comes a pixel at a time: bands worked out with some slack for a line nearby
  // hold this one as well, and so does what they were found to meet.
  auto near = [&](const Line& r) {
    auto within = [](int a, int b) { return std::abs(a - b) <= BandSlack; };
    return (within(r.bandX1, x1) && within(r.bandY1, y1) && within(r.bandX2, x2) &&
            within(r.bandY2, y2)) ||
           (within(r.bandX1, x2) && within(r.bandY1, y2) && within(r.bandX2, x1) &&
            within(r.bandY2, y1));
  };
  const Line* source = nullptr;
  // The slot being replaced is searched too, as its band fields still describe its former line.
  for (const Line& r : lines_) {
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
    // Copying the source's band ends, not this line's, stops the slack adding up: bands made at x
    // 100 serve 102 but not 103.
    oldest->bandX1 = source->bandX1;
    oldest->bandY1 = source->bandY1;
    oldest->bandX2 = source->bandX2;
    oldest->bandY2 = source->bandY2;
  }
  return *oldest;
}

}  // namespace hk
