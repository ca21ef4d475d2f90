#pragma once
// The palettes a front end can show the surface in. They change only the colours shown: the
// surface, its dumps and every rule keep the colour indices (core/colours.hpp), and the dumps
// keep the standard palette. The first is the standard one; "red-green" keeps the colours the
// rules read (red walls, green pads, brown and cyan walls) apart for the red-green colour-blind,
// "contrast" lifts every colour well off the black background.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/surface/screen.hpp"

namespace hk {

struct Palette {
  std::string_view name;
  std::array<Rgb, 16> colours;
};

// Every palette, the standard one first.
std::span<const Palette> Palettes();
// The palette of a name, or nullptr.
const Palette* FindPalette(std::string_view name);
// The names, comma-separated, for messages and --help.
std::string PaletteNameList();

}  // namespace hk
