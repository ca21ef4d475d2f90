#pragma once
// The game's icon: its own taxi figure (full detail, gear down), drawn by the game's drawing
// code, for the window and for the icon files of the package (tools/make_icons).
#include <cstdint>
#include <vector>

namespace hk {

// The index of the icon's transparent background: one past the 16 colours.
constexpr std::uint8_t IconTransparent = 16;
// The size of the icon at scale 1, in pixels.
constexpr int IconBaseSize = 32;

// The icon at IconBaseSize * scale pixels square, row by row: colour indices of the standard
// palette, IconTransparent where the background shows through.
std::vector<std::uint8_t> TaxiIcon(int scale);

}  // namespace hk
