#include "backend/window/surface_paint.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/surface/screen.hpp"

namespace hk {

namespace {

// Changed rows this close together are sent as one rectangle: fewer, larger copies.
constexpr int JoinGapRows = 4;

std::uint32_t* Row(const PixelBuffer& out, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out.pixels) +
                                          static_cast<std::ptrdiff_t>(y) * out.pitch);
}

void FillRect(const PixelBuffer& out, int x, int y, int w, int h, std::uint32_t colour) {
  if (w <= 0 || h <= 0) return;
  for (int r = y; r < y + h; ++r) std::fill_n(Row(out, r) + x, w, colour);
}

// Where the sharp fill takes an output pixel of one axis from: the picture's pixels `a` and
// `b` (the same one inside a pixel's square) and b's share of 256.
struct Tap {
  int a, b, weight;
};

// The taps of the `size` output pixels of an axis of `source` pixels, scaled up by `prescale`
// (nearest neighbour) and then smoothly to `size`: each output pixel's centre sampled linearly
// in the scaled-up picture.
std::vector<Tap> SharpTaps(int source, int size, int prescale) {
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  const int scaled = source * prescale;
  for (int o = 0; o < size; ++o) {
    // The centre of output pixel o in scaled-up pixels, in 256ths: (o + 0.5) * scaled / size
    // - 0.5.
    const std::int64_t centre = ((2 * std::int64_t{o} + 1) * scaled * 256) / (2 * size) - 128;
    const std::int64_t clamped = std::clamp<std::int64_t>(centre, 0, (scaled - 1) * 256);
    const int i0 = static_cast<int>(clamped / 256);
    const int i1 = std::min(i0 + 1, scaled - 1);
    const int a = i0 / prescale, b = i1 / prescale;
    taps[static_cast<std::size_t>(o)] = {a, b, a == b ? 0 : static_cast<int>(clamped % 256)};
  }
  return taps;
}

std::uint32_t Blend(std::uint32_t p, std::uint32_t q, int weight) {
  if (weight == 0 || p == q) return p;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = static_cast<int>((p >> shift) & 0xFF), d = static_cast<int>((q >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>((c * (256 - weight) + d * weight + 128) >> 8) << shift;
  }
  return out;
}

// Paints the output rows of the sharp fill that `repaint(a, b)` asks for (from picture rows a
// and b) with the pixels of `pixel(x, y)`; appends the runs of rows painted to `changed`.
template <typename Pixel, typename Repaint>
void PaintSmooth(const Pixel& pixel, const Repaint& repaint, const PictureFill& fill,
                 const PixelBuffer& out, std::vector<PixelRect>* changed) {
  const std::vector<Tap> columns = SharpTaps(ScreenWidth, fill.w, fill.prescale);
  const std::vector<Tap> rows = SharpTaps(ScreenHeight, fill.h, fill.prescale);
  int runTop = -1;
  const auto closeRun = [&](int end) {
    if (runTop >= 0 && changed != nullptr) {
      changed->push_back({fill.x, fill.y + runTop, fill.w, end - runTop});
    }
    runTop = -1;
  };
  for (int oy = 0; oy < fill.h; ++oy) {
    const Tap& r = rows[static_cast<std::size_t>(oy)];
    if (!repaint(r.a, r.b)) {
      closeRun(oy);
      continue;
    }
    if (runTop < 0) runTop = oy;
    std::uint32_t* line = Row(out, fill.y + oy) + fill.x;
    for (int ox = 0; ox < fill.w; ++ox) {
      const Tap& c = columns[static_cast<std::size_t>(ox)];
      const std::uint32_t top = Blend(pixel(c.a, r.a), pixel(c.b, r.a), c.weight);
      line[ox] = r.weight == 0
                     ? top
                     : Blend(top, Blend(pixel(c.a, r.b), pixel(c.b, r.b), c.weight), r.weight);
    }
  }
  closeRun(fill.h);
}

}  // namespace

void PaletteArgb(const std::array<Rgb, 16>& colours, std::uint32_t (&out)[16]) {
  for (std::size_t i = 0; i < std::size(out); ++i) {
    const Rgb& c = colours[i];
    out[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
}

void StandardPaletteArgb(std::uint32_t (&out)[16]) {
  PaletteArgb(StandardPalette, out);
}

void PaintChangedRows(const std::uint8_t* indices, const std::uint8_t* shown,
                      const std::uint32_t (&palette)[16], const PictureFill& area,
                      const PixelBuffer& out, std::vector<PixelRect>& changed) {
  if (area.smooth) {
    const auto pixel = [&](int x, int y) { return palette[indices[y * ScreenWidth + x] & 15]; };
    const auto rowChanged = [&](int y) {
      return std::memcmp(indices + y * ScreenWidth, shown + y * ScreenWidth, ScreenWidth) != 0;
    };
    const auto repaint = [&](int a, int b) {
      return shown == nullptr || rowChanged(a) || (b != a && rowChanged(b));
    };
    PaintSmooth(pixel, repaint, area, out, &changed);
    return;
  }
  // Source column x covers output columns colEdge[x] .. colEdge[x + 1] - 1, and likewise rows;
  // a whole-number scale gives every source pixel the same square.
  std::array<int, ScreenWidth + 1> colEdge;
  std::array<int, ScreenHeight + 1> rowEdge;
  for (int x = 0; x <= ScreenWidth; ++x) colEdge[x] = area.x + x * area.w / ScreenWidth;
  for (int y = 0; y <= ScreenHeight; ++y) rowEdge[y] = area.y + y * area.h / ScreenHeight;

  // The run of changed rows being gathered into one rectangle, in source pixels.
  int runTop = -1, runBottom = -1, runLeft = ScreenWidth, runRight = -1;
  const auto closeRun = [&] {
    if (runTop < 0) return;
    const PixelRect r{colEdge[runLeft], rowEdge[runTop], colEdge[runRight + 1] - colEdge[runLeft],
                      rowEdge[runBottom + 1] - rowEdge[runTop]};
    if (r.w > 0 && r.h > 0) changed.push_back(r);
    runTop = -1;
    runLeft = ScreenWidth;
    runRight = -1;
  };

  for (int y = 0; y < ScreenHeight; ++y) {
    const std::uint8_t* in = indices + y * ScreenWidth;
    int left = 0, right = ScreenWidth - 1;
    if (shown != nullptr) {
      const std::uint8_t* old = shown + y * ScreenWidth;
      if (std::memcmp(in, old, ScreenWidth) == 0) continue;
      while (in[left] == old[left]) ++left;
      while (in[right] == old[right]) --right;
    }
    const int top = rowEdge[y], bottom = rowEdge[y + 1];
    if (top < bottom) {
      std::uint32_t* row = Row(out, top);
      for (int x = left; x <= right; ++x) {
        const std::uint32_t colour = palette[in[x] & 15];
        for (int d = colEdge[x]; d < colEdge[x + 1]; ++d) row[d] = colour;
      }
      const std::size_t bytes = static_cast<std::size_t>(colEdge[right + 1] - colEdge[left]) * 4;
      for (int r = top + 1; r < bottom; ++r) {
        std::memcpy(Row(out, r) + colEdge[left], row + colEdge[left], bytes);
      }
    }
    if (runTop >= 0 && y - runBottom > JoinGapRows + 1) closeRun();
    if (runTop < 0) runTop = y;
    runBottom = y;
    runLeft = std::min(runLeft, left);
    runRight = std::max(runRight, right);
  }
  closeRun();
}

void PaintArgbPicture(const std::uint32_t* argb, const PictureFill& fill, const PixelBuffer& out) {
  const auto pixel = [&](int x, int y) { return argb[y * ScreenWidth + x]; };
  if (fill.smooth) {
    PaintSmooth(
        pixel, [](int, int) { return true; }, fill, out, nullptr);
    return;
  }
  std::array<int, ScreenWidth + 1> colEdge;
  for (int x = 0; x <= ScreenWidth; ++x) colEdge[x] = fill.x + x * fill.w / ScreenWidth;
  for (int y = 0; y < ScreenHeight; ++y) {
    const int top = fill.y + y * fill.h / ScreenHeight;
    const int bottom = fill.y + (y + 1) * fill.h / ScreenHeight;
    for (int r = top; r < bottom; ++r) {
      std::uint32_t* row = Row(out, r);
      for (int x = 0; x < ScreenWidth; ++x) {
        std::fill(row + colEdge[x], row + colEdge[x + 1], pixel(x, y));
      }
    }
  }
}

void FillBars(const PictureFill& area, std::uint32_t colour, const PixelBuffer& out) {
  FillRect(out, 0, 0, out.w, area.y, colour);
  FillRect(out, 0, area.y + area.h, out.w, out.h - area.y - area.h, colour);
  FillRect(out, 0, area.y, area.x, area.h, colour);
  FillRect(out, area.x + area.w, area.y, out.w - area.x - area.w, area.h, colour);
}

std::optional<PresentPath> RequestedPresentPath(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string v(value);
  if (v == "gpu") return PresentPath::Gpu;
  if (v == "surface") return PresentPath::Surface;
  return std::nullopt;
}

bool SoftwareRenderer(bool accelerated, const char* glRenderer) {
  if (!accelerated) return true;
  if (glRenderer == nullptr) return false;
  std::string name(glRenderer);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::array<std::string_view, 4> Words = {"llvmpipe", "softpipe", "software",
                                                     "swiftshader"};
  // Emscripten's library has no std::ranges algorithms; the iterator form builds everywhere.
  return std::any_of(Words.begin(), Words.end(),
                     [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

}  // namespace hk
