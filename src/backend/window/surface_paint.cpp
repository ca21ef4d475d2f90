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

}  // namespace

void StandardPaletteArgb(std::uint32_t (&out)[16]) {
  for (std::size_t i = 0; i < std::size(out); ++i) {
    const Rgb& c = StandardPalette[i];
    out[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
}

PictureArea FitPicture(int outWidth, int outHeight) {
  const int scale = std::min(outWidth / ScreenWidth, outHeight / ScreenHeight);
  int w = ScreenWidth * scale, h = ScreenHeight * scale;
  if (scale < 1) {
    w = std::min(outWidth, outHeight * ScreenWidth / ScreenHeight);
    h = w * ScreenHeight / ScreenWidth;
  }
  return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

void PaintChangedRows(const std::uint8_t* indices, const std::uint8_t* shown,
                      const std::uint32_t (&palette)[16], const PictureArea& area,
                      const PixelBuffer& out, std::vector<PixelRect>& changed) {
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

void FillBars(const PictureArea& area, std::uint32_t colour, const PixelBuffer& out) {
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
