#pragma once
// The surface's size, its grid of text cells, and how a coordinate becomes a whole pixel.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hk {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int MaxX = ScreenWidth - 1;
constexpr int MaxY = ScreenHeight - 1;

// The text grid over the surface: 80 x 30 cells of 8 x 16 pixels, rows and columns from 1.
constexpr int TextColumns = 80;
constexpr int TextRows = 30;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
static_assert(TextColumns * CellWidth == ScreenWidth && TextRows * CellHeight == ScreenHeight);

// A font: for each of the 256 codes, the rows of its glyph top to bottom, bit 7 the leftmost
// pixel.
using GlyphTable = std::uint8_t[256][CellHeight];

// Nearest whole number, halves to the even neighbour. Values beyond a billion are held there,
// so that the difference of two coordinates still fits an int; NaN goes to minus a billion.
inline int RoundCoord(float v) {
  constexpr float CoordLimit = 1.0e9f;
  if (v >= -CoordLimit && v <= CoordLimit) {
#if defined(__SSE2__)
    // The processor's conversion under the current rounding mode, which the program leaves at
    // nearest-even; the C library's lrint would be a call.
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return static_cast<int>(std::nearbyint(v));
#endif
  }
  const int limit = static_cast<int>(CoordLimit);
  return v > 0.0f ? limit : -limit;
}

inline bool OnScreen(int x, int y) {
  return x >= 0 && x <= MaxX && y >= 0 && y <= MaxY;
}

// A colour argument taken AND 15.
inline std::uint8_t ColourIndex(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

}  // namespace hk
