// What the window draws over the picture: the picture dimmed, a card of lines in the game's
// font in the middle, a banner at the foot; the surface itself is never touched.
#include "backend/window/overlay.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/surface/screen.hpp"
#include "platform/text/font.hpp"

namespace hk {
namespace {

constexpr std::uint32_t Palette[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

std::vector<std::uint8_t> Picture() {
  std::vector<std::uint8_t> p(ScreenWidth * ScreenHeight);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i % 7 + 8);
  return p;
}

TEST(Overlay, DimsTheCopyAndDrawsTheCardAndBannerInTheGamesFont) {
  const std::vector<std::uint8_t> picture = Picture();
  const std::vector<std::uint8_t> before = picture;
  std::vector<std::uint32_t> out(picture.size());

  ComposeOverlay(picture.data(), Palette, Overlay{}, out.data());
  for (std::size_t i = 0; i < out.size(); i += 997) ASSERT_EQ(out[i], Palette[picture[i]]) << i;

  Overlay overlay;
  overlay.dim = true;
  overlay.card = {"HELP", "MM"};
  overlay.banner = "F1: help";
  ComposeOverlay(picture.data(), Palette, overlay, out.data());
  EXPECT_EQ(picture, before) << "the surface is only read";
  // Far from the card and the banner: the picture at a quarter of its brightness.
  EXPECT_EQ(out[0], 0xFF000000u | ((Palette[picture[0]] >> 2) & 0x3F3F3F));
  // The card is in the middle: its second line, "MM", begins at the card's left padding, and
  // each of its pixels is the glyph's.
  const int cardWidth = 4 * CellWidth + 16, cardHeight = 2 * CellHeight + 16;
  const int left = (ScreenWidth - cardWidth) / 2 + 8, top = (ScreenHeight - cardHeight) / 2 + 8;
  const std::uint32_t background = out[(top + CellHeight) * ScreenWidth + left + 3 * CellWidth];
  int lit = 0;
  for (int r = 0; r < CellHeight; ++r) {
    for (int c = 0; c < CellWidth; ++c) {
      const bool on = (Font['M'][r] & (0x80 >> c)) != 0;
      const std::uint32_t v = out[(top + CellHeight + r) * ScreenWidth + left + c];
      EXPECT_EQ(v == 0xFFFFFFFFu, on) << r << "," << c;
      lit += on;
      if (!on) {
        EXPECT_EQ(v, background);
      }
    }
  }
  EXPECT_GT(lit, 10);
  // The banner's text is near the foot, in the middle.
  int bannerLit = 0;
  for (int y = ScreenHeight - 40; y < ScreenHeight; ++y) {
    for (int x = 250; x < 390; ++x) bannerLit += out[y * ScreenWidth + x] == 0xFFFFFF55u;
  }
  EXPECT_GT(bannerLit, 20);
}

TEST(Overlay, CardLinesPutTheKeysInAColumnOfTheirOwn) {
  const std::vector<HelpRow> rows = {
      {"HELP", ""}, {"Up", "W"}, {"Landing gear", "Space"}, {"A sentence on its own.", ""}};
  EXPECT_EQ(CardLines(rows),
            (std::vector<std::string>{"HELP", "Up             W", "Landing gear   Space",
                                      "A sentence on its own."}));
}

}  // namespace
}  // namespace hk
