#pragma once
// The size the window opens at: a whole multiple of the 640 x 480 surface, so that every pixel
// of the game is the same number of the screen's.
namespace hk {

// Screen points kept free below the window for its title bar and decorations.
constexpr int TitleBarAllowance = 32;

// The largest whole multiple of 640 x 480 that fits an area (with room for a title bar), at
// least 1.
int FittingScale(int usableWidth, int usableHeight);

}  // namespace hk
