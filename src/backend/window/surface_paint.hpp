#pragma once
// Presenting without the GPU: the colour indices go straight into the window's own pixels,
// through the palette and a nearest-neighbour scale, and only the rows that changed since the
// last present are converted and sent. Plain functions over pixel buffers, no SDL, so that they
// can be tested on their own.
#include <cstdint>
#include <optional>
#include <vector>

namespace hk {

// Where the 640 x 480 picture goes in an output of w x h pixels.
struct PictureArea {
  int x, y, w, h;
};

// The largest whole multiple of 640 x 480 that fits, centred; in an output smaller than
// 640 x 480, the largest 4:3 rectangle that fits. Both ways of presenting (this one and the
// GPU's) place the picture so, with bars around it.
PictureArea FitPicture(int outWidth, int outHeight);

// The standard palette as opaque ARGB8888 pixels: the format of the GPU's texture, of the
// window's icon and of the staging copy for window surfaces that are not 32-bit.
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

// Paints the rows of `indices` (640 x 480 colour indices) that differ from `shown` into `area`
// of `out`, each index through `palette` (index AND 15), and appends the output rectangles that
// changed to `changed`. With `shown` null every row is painted.
void PaintChangedRows(const std::uint8_t* indices, const std::uint8_t* shown,
                      const std::uint32_t (&palette)[16], const PictureArea& area,
                      const PixelBuffer& out, std::vector<PixelRect>& changed);

// Fills everything of `out` outside `area` with `colour`: the bars of a letterboxed picture.
void FillBars(const PictureArea& area, std::uint32_t colour, const PixelBuffer& out);

enum class PresentPath { Gpu, Surface };

// The path asked for by the value of HOLVIKIITURI_PRESENT ("gpu" or "surface"); none for an
// unset or other value.
std::optional<PresentPath> RequestedPresentPath(const char* value);

// Whether a renderer draws on the processor: SDL does not call it accelerated, or its GL driver
// names itself a software rasteriser (`glRenderer` may be null when the renderer is not GL).
bool SoftwareRenderer(bool accelerated, const char* glRenderer);

}  // namespace hk
