#include "backend/window/surface_paint.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/surface/screen.hpp"

namespace hk {
namespace {

constexpr std::uint32_t Sentinel = 0xDEADBEEF;
constexpr std::uint32_t Bar = 0x11111111;
constexpr int Padding = 7;  // pixels past each row's end, to catch a wrong pitch

// Sixteen colours that are easy to tell apart and from the sentinel and the bar colour.
constexpr std::uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Output {
  Output(int w, int h) : w(w), h(h), store(static_cast<std::size_t>(w + Padding) * h, Sentinel) {}
  PixelBuffer buffer() { return {store.data(), (w + Padding) * 4, w, h}; }
  std::uint32_t at(int x, int y) const {
    return store[static_cast<std::size_t>(y) * (w + Padding) + x];
  }
  void fill(std::uint32_t v) { std::fill(store.begin(), store.end(), v); }
  int w, h;
  std::vector<std::uint32_t> store;
};

// A picture in which neighbouring pixels differ, with the upper bits of some bytes set (they
// are not part of the colour).
std::vector<std::uint8_t> Pattern() {
  std::vector<std::uint8_t> p(ScreenWidth * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      p[y * ScreenWidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3 + (x / 5) * (y / 7)) % 16 +
                                                         ((x + y) % 3 == 0 ? 0x30 : 0));
    }
  }
  return p;
}

// Every output pixel of the area shows a source pixel of its own footprint; outside it, `outside`.
void ExpectPicture(const Output& out, const PictureFill& a, const std::vector<std::uint8_t>& src,
                   std::uint32_t outside) {
  int wrong = 0;
  for (int oy = 0; oy < out.h; ++oy) {
    for (int ox = 0; ox < out.w; ++ox) {
      const std::uint32_t v = out.at(ox, oy);
      if (ox < a.x || ox >= a.x + a.w || oy < a.y || oy >= a.y + a.h) {
        wrong += v != outside;
        continue;
      }
      const int x0 = (ox - a.x) * ScreenWidth / a.w, x1 = ((ox - a.x + 1) * ScreenWidth - 1) / a.w;
      const int y0 = (oy - a.y) * ScreenHeight / a.h,
                y1 = ((oy - a.y + 1) * ScreenHeight - 1) / a.h;
      bool found = false;
      for (int sy = y0; sy <= y1 && !found; ++sy) {
        for (int sx = x0; sx <= x1 && !found; ++sx) {
          found = v == Palette[src[sy * ScreenWidth + sx] & 15];
        }
      }
      if (!found && wrong++ < 5) ADD_FAILURE() << "output pixel " << ox << "," << oy;
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int y = 0; y < out.h; ++y) {
    for (int x = out.w; x < out.w + Padding; ++x) {
      ASSERT_EQ(out.store[static_cast<std::size_t>(y) * (out.w + Padding) + x], Sentinel);
    }
  }
}

TEST(SurfacePresent, WholePictureIsScaledWithBlackBarsAround) {
  const std::vector<std::uint8_t> src = Pattern();
  for (auto [w, h] : {std::array{1280, 960}, std::array{1301, 1000}, std::array{1920, 1080},
                      std::array{640, 480}, std::array{400, 300}, std::array{321, 250}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Output out(w, h);
    const PictureFill a = FillPicture(w, h, FillMode::Whole);
    std::vector<PixelRect> changed;
    FillBars(a, Bar, out.buffer());
    PaintChangedRows(src.data(), nullptr, Palette, a, out.buffer(), changed);
    ExpectPicture(out, a, src, Bar);
    // The changes cover the whole picture.
    std::int64_t covered = 0;
    for (const PixelRect& r : changed) covered += std::int64_t{r.w} * r.h;
    EXPECT_EQ(covered, std::int64_t{a.w} * a.h);
  }
}

TEST(SurfacePresent, OnlyChangedRowsArePaintedAndReported) {
  const std::vector<std::uint8_t> before = Pattern();
  Output out(1280, 1024);
  const PictureFill a =
      FillPicture(out.w, out.h, FillMode::Whole);  // scale 2, 32 rows of bar above
  std::vector<PixelRect> changed;
  FillBars(a, Bar, out.buffer());
  PaintChangedRows(before.data(), nullptr, Palette, a, out.buffer(), changed);

  // Unchanged: nothing painted, nothing to send.
  const std::vector<std::uint32_t> full = out.store;
  changed.clear();
  PaintChangedRows(before.data(), before.data(), Palette, a, out.buffer(), changed);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(out.store, full);

  // Rows 10 and 12 are close enough to go together; row 300 and the last row are sent alone. A
  // byte whose colour stays but whose upper bits change is a change of the surface too.
  std::vector<std::uint8_t> after = before;
  for (int x = 100; x <= 103; ++x) after[10 * ScreenWidth + x] ^= 5;
  after[12 * ScreenWidth + 5] ^= 1;
  after[300 * ScreenWidth + 639] ^= 15;
  after[479 * ScreenWidth + 0] ^= 0x40;
  changed.clear();
  out.fill(Sentinel);
  PaintChangedRows(after.data(), before.data(), Palette, a, out.buffer(), changed);

  ASSERT_EQ(changed.size(), 3u);
  const PixelRect expected[] = {{10, 32 + 20, 198, 6}, {1278, 32 + 600, 2, 2}, {0, 32 + 958, 2, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(changed[i].x, expected[i].x) << i;
    EXPECT_EQ(changed[i].y, expected[i].y) << i;
    EXPECT_EQ(changed[i].w, expected[i].w) << i;
    EXPECT_EQ(changed[i].h, expected[i].h) << i;
  }
  // What was painted is the new picture and lies inside the reported rectangles; the squares of
  // the changed pixels were all painted.
  const auto inside = [&](int x, int y) {
    for (const PixelRect& r : changed) {
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    }
    return false;
  };
  int strays = 0;
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      const std::uint32_t v = out.at(x, y);
      if (v == Sentinel) continue;
      strays += !inside(x, y);
      const int sx = (x - a.x) / 2, sy = (y - a.y) / 2;
      ASSERT_EQ(v, Palette[after[sy * ScreenWidth + sx] & 15]) << x << "," << y;
    }
  }
  EXPECT_EQ(strays, 0);
  for (auto [sx, sy] :
       {std::array{100, 10}, std::array{103, 10}, std::array{5, 12}, std::array{639, 300}}) {
    for (int d = 0; d < 4; ++d) {
      EXPECT_NE(out.at(a.x + 2 * sx + d % 2, a.y + 2 * sy + d / 2), Sentinel) << sx << "," << sy;
    }
  }
  // Painting the changes over the old picture gives the same as painting the new one whole.
  Output incremental(1280, 1024), whole(1280, 1024);
  for (Output* o : {&incremental, &whole}) FillBars(a, Bar, o->buffer());
  PaintChangedRows(before.data(), nullptr, Palette, a, incremental.buffer(), changed);
  PaintChangedRows(after.data(), before.data(), Palette, a, incremental.buffer(), changed);
  PaintChangedRows(after.data(), nullptr, Palette, a, whole.buffer(), changed);
  EXPECT_EQ(incremental.store, whole.store);
}

// Each channel of `v` within those of the picture's pixels around (sx, sy).
bool BetweenNeighbours(std::uint32_t v, const std::vector<std::uint8_t>& src, int sx, int sy) {
  for (int shift = 0; shift < 24; shift += 8) {
    int lo = 255, hi = 0;
    for (int y = std::max(sy - 1, 0); y <= std::min(sy + 1, ScreenHeight - 1); ++y) {
      for (int x = std::max(sx - 1, 0); x <= std::min(sx + 1, ScreenWidth - 1); ++x) {
        const int c = static_cast<int>((Palette[src[y * ScreenWidth + x] & 15] >> shift) & 0xFF);
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
    }
    const int c = static_cast<int>((v >> shift) & 0xFF);
    if (c < lo || c > hi) return false;
  }
  return true;
}

TEST(SurfacePresent, SharpFillBlendsOnlyNeighboursAtTheSeamsOfSharpSquares) {
  const std::vector<std::uint8_t> src = Pattern();
  std::uint32_t opaque[16];
  for (int i = 0; i < 16; ++i) opaque[i] = Palette[i] | 0xFF000000u;
  std::vector<std::uint8_t> flat(src.size(), 9);
  for (auto [w, h] : {std::array{1366, 768}, std::array{1100, 700}, std::array{1920, 1080},
                      std::array{700, 525}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const PictureFill f = FillPicture(w, h, FillMode::Sharp);
    ASSERT_TRUE(f.smooth);
    Output out(w, h);
    std::vector<PixelRect> changed;
    FillBars(f, Bar, out.buffer());
    // A picture of one colour stays that colour to its edges.
    PaintChangedRows(flat.data(), nullptr, opaque, f, out.buffer(), changed);
    for (int y = f.y; y < f.y + f.h; ++y) {
      for (int x = f.x; x < f.x + f.w; ++x) ASSERT_EQ(out.at(x, y), opaque[9]) << x << "," << y;
    }
    PaintChangedRows(src.data(), nullptr, opaque, f, out.buffer(), changed);
    // Sharp: an output pixel whose footprint lies inside one pixel of the picture is that
    // pixel's colour; one across a seam is a blend of the pixels around it.
    int wrong = 0;
    for (int oy = 0; oy < out.h; ++oy) {
      for (int ox = 0; ox < out.w; ++ox) {
        const std::uint32_t v = out.at(ox, oy);
        if (ox < f.x || ox >= f.x + f.w || oy < f.y || oy >= f.y + f.h) {
          wrong += v != Bar;
          continue;
        }
        const int x0 = (ox - f.x) * ScreenWidth / f.w;
        const int x1 = ((ox - f.x + 1) * ScreenWidth - 1) / f.w;
        const int y0 = (oy - f.y) * ScreenHeight / f.h;
        const int y1 = ((oy - f.y + 1) * ScreenHeight - 1) / f.h;
        const bool inside = x0 == x1 && y0 == y1;
        const bool right = inside ? v == opaque[src[y0 * ScreenWidth + x0] & 15]
                                  : BetweenNeighbours(v, src, x0, y0);
        if (!right && wrong++ < 5) ADD_FAILURE() << "output pixel " << ox << "," << oy;
      }
    }
    EXPECT_EQ(wrong, 0);
    // Painting only the changed rows gives what painting everything gives.
    std::vector<std::uint8_t> after = src;
    for (int x = 200; x < 260; ++x) after[100 * ScreenWidth + x] ^= 3;
    after[479 * ScreenWidth + 639] ^= 5;
    Output incremental(w, h), whole(w, h);
    FillBars(f, Bar, incremental.buffer());
    FillBars(f, Bar, whole.buffer());
    PaintChangedRows(src.data(), nullptr, opaque, f, incremental.buffer(), changed);
    changed.clear();
    PaintChangedRows(after.data(), src.data(), opaque, f, incremental.buffer(), changed);
    std::vector<PixelRect> all;
    PaintChangedRows(after.data(), nullptr, opaque, f, whole.buffer(), all);
    EXPECT_EQ(incremental.store, whole.store);
    ASSERT_EQ(changed.size(), 2u) << "the two changed rows, each a short run of output rows";
    EXPECT_LE(changed[0].h, 2 * f.prescale);
    EXPECT_EQ(changed[1].y + changed[1].h, f.y + f.h);
  }
}

TEST(SurfacePresent, AnArgbPictureLandsWhereTheIndicesWould) {
  const std::vector<std::uint8_t> src = Pattern();
  std::uint32_t opaque[16];
  for (int i = 0; i < 16; ++i) opaque[i] = Palette[i] | 0xFF000000u;
  std::vector<std::uint32_t> argb(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) argb[i] = opaque[src[i] & 15];
  for (FillMode mode : {FillMode::Whole, FillMode::Sharp}) {
    for (auto [w, h] : {std::array{1280, 1024}, std::array{1366, 768}, std::array{500, 400}}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h);
      const PictureFill f = FillPicture(w, h, mode);
      Output fromIndices(w, h), fromArgb(w, h);
      std::vector<PixelRect> changed;
      FillBars(f, Bar, fromIndices.buffer());
      FillBars(f, Bar, fromArgb.buffer());
      PaintChangedRows(src.data(), nullptr, opaque, f, fromIndices.buffer(), changed);
      PaintArgbPicture(argb.data(), f, fromArgb.buffer());
      EXPECT_EQ(fromIndices.store, fromArgb.store);
    }
  }
}

TEST(SurfacePresent, PaletteIsOpaqueWithRedInTheHighColourByte) {
  std::uint32_t argb[16];
  StandardPaletteArgb(argb);
  struct Case {
    int index;
    std::uint32_t pixel;
  } cases[] = {
      {0, 0xFF000000}, {1, 0xFF0000AA}, {6, 0xFFAA5500}, {12, 0xFFFF5555}, {15, 0xFFFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(argb[c.index], c.pixel) << c.index;
}

TEST(SurfacePresent, PathFromTheEnvironmentAndTheRenderer) {
  EXPECT_EQ(RequestedPresentPath("gpu"), PresentPath::Gpu);
  EXPECT_EQ(RequestedPresentPath("surface"), PresentPath::Surface);
  for (const char* other : {"", "GPU", "auto", "surface "}) {
    EXPECT_FALSE(RequestedPresentPath(other).has_value()) << '"' << other << '"';
  }
  EXPECT_FALSE(RequestedPresentPath(nullptr).has_value());

  struct Case {
    bool accelerated;
    const char* gl;
    bool software;
  } cases[] = {
      {true, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {true, "softpipe", true},
      {true, "Software Rasterizer", true},
      {true, "Google SwiftShader", true},
      {true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {true, nullptr, false},  // an accelerated renderer that is not GL
      {false, nullptr, true},  // SDL's own software renderer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoftwareRenderer(c.accelerated, c.gl), c.software) << (c.gl ? c.gl : "(no GL)");
  }
}

}  // namespace
}  // namespace hk
