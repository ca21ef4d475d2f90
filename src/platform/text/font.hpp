#pragma once
// The text font: 8 x 16 glyphs of all 256 code page 437 characters.
#include <cstdint>

namespace hk {

// Row r of glyph c is Font[c][r], bit 7 the leftmost pixel.
extern const std::uint8_t Font[256][16];

}  // namespace hk
