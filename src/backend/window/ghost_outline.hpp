#pragma once
// A ghost's taxi as a faint outline over the picture in a window's own pixels, never in the
// surface: the frame of its body and the strokes of its cabin, where the game would draw them,
// each picture pixel of it lightened halfway to white. Plain functions over pixel buffers, so
// that they can be tested without a window.
#include <array>
#include <cstddef>

#include "backend/window/surface_paint.hpp"
#include "platform/backend/presentation_extras.hpp"

namespace hk {

struct PicturePoint {
  int x, y;
};

// The picture pixels of the outline, some of them perhaps off the picture.
struct GhostOutline {
  std::array<PicturePoint, 96> points{};
  std::size_t count = 0;
};
GhostOutline OutlineOf(const GhostMark& mark);

// The rows of the picture the outline of `mark` may touch, first and last (last < first when
// none: no ghost is shown).
struct PictureRows {
  int first, last;
};
PictureRows GhostRows(const GhostMark& mark);

// Lightens the outline's pixels, scaled into `area` of `out`, halfway to white. `out` must
// hold the picture as painted just now: a pixel lightened twice is lighter still.
void PaintGhost(const GhostMark& mark, const PictureFill& area, const PixelBuffer& out);

}  // namespace hk
