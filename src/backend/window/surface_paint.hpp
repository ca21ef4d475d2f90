#pragma once
// Presenting without the GPU: the colour indices go straight into the window's own pixels,
// through the palette and the picture's fill (platform/surface/picture_fill.hpp: a
// nearest-neighbour scale, or the sharp fill's smooth step), and only the rows that changed
// since the last present are converted and sent. Plain functions over pixel buffers, no SDL,
// so that they can be tested on their own.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/surface/picture_fill.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

// A palette as opaque ARGB8888 pixels: the format of the GPU's texture, of the window's icon
// and of the staging copy for window surfaces that are not 32-bit.
void PaletteArgb(const std::array<Rgb, 16>& colours, std::uint32_t (&out)[16]);
void StandardPaletteArgb(std::uint32_t (&out)[16]);

// A rectangle of output pixels.
struct PixelRect {
  int x, y, w, h;
};

// A 32-bit pixel buffer of w x h pixels, `pitch` bytes from one row to the next.
struct PixelBuffer {
  std::uint32_t* pixels;
  int pitch;
  int w, h;
};

// Paints the rows of `indices` (640 x 480 colour indices) that differ from `shown` into the
// picture's place in `out`, each index through `palette` (index AND 15), and appends the output
// rectangles that changed to `changed`. With `shown` null every row is painted.
void PaintChangedRows(const std::uint8_t* indices, const std::uint8_t* shown,
                      const std::uint32_t (&palette)[16], const PictureFill& area,
                      const PixelBuffer& out, std::vector<PixelRect>& changed);

// Paints a whole 640 x 480 picture of ARGB pixels (the surface with the window's overlay over
// it) into its place in `out`.
void PaintArgbPicture(const std::uint32_t* argb, const PictureFill& fill, const PixelBuffer& out);

// Fills everything of `out` outside the picture's place with `colour`: the bars around it.
void FillBars(const PictureFill& area, std::uint32_t colour, const PixelBuffer& out);

enum class PresentPath { Gpu, Surface };

// The path asked for by the value of HOLVIKIITURI_PRESENT ("gpu" or "surface"); none for an
// unset or other value.
std::optional<PresentPath> RequestedPresentPath(const char* value);

// Whether a renderer draws on the processor: SDL does not call it accelerated, or its GL driver
// names itself a software rasteriser (`glRenderer` may be null when the renderer is not GL).
bool SoftwareRenderer(bool accelerated, const char* glRenderer);

}  // namespace hk
