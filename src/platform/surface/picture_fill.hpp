#pragma once
// Where the 640 x 480 picture goes in an output of a given size (a window, a screen, a page's
// canvas area), and how it is scaled there: the one rule of every front end.
//  - Whole: the largest whole multiple that fits, centred, bars around it; every pixel of the
//    game is the same square of the screen's. An output smaller than 640 x 480 gets the largest
//    4:3 picture that fits.
//  - Sharp: the largest 4:3 picture that fits. Where that is a whole multiple it is one;
//    otherwise the picture is first scaled up by the next whole multiple above (nearest
//    neighbour), then smoothly to the exact size, so that pixels stay sharp squares but for a
//    blended seam of at most one screen pixel between two of them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace hk {

enum class FillMode : std::uint8_t { Whole, Sharp };

// "whole" or "sharp".
std::optional<FillMode> FillModeNamed(std::string_view name);

struct PictureFill {
  int x, y, w, h;  // the picture's place in the output
  int prescale;    // the whole multiple it is scaled to first (nearest neighbour)
  bool smooth;     // then smoothly to w x h; false when w x h is that multiple (or a shrink)
};

PictureFill FillPicture(int outWidth, int outHeight, FillMode mode);

}  // namespace hk
