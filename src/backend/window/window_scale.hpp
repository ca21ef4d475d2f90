#pragma once
// The size the window opens at: a whole multiple of the 640 x 480 surface where one fills the
// screen well, so that every pixel of the game is the same number of the screen's; on a screen
// too small for twice the surface, with the sharp fill, the largest 4:3 window that fits.
#include "platform/surface/picture_fill.hpp"

namespace hk {

// Screen points kept free below the window for its title bar and decorations.
constexpr int TitleBarAllowance = 32;

// The largest whole multiple of 640 x 480 that fits an area (with room for a title bar), at
// least 1.
int FittingScale(int usableWidth, int usableHeight);

struct WindowSize {
  int w, h;
};

// The window's size for a whole scale asked for (0: none), on a desktop of usable w x h. A
// scale that does not fit is lowered to the fitting one (the caller says so).
WindowSize OpeningSize(int usableWidth, int usableHeight, int askedScale, FillMode fill);

}  // namespace hk
