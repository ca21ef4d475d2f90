// The palettes a player can choose: the colours the rules read stay apart for the red-green
// colour-blind in "red-green", and every colour stands out from black in "contrast".
#include "platform/surface/palettes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "core/colours.hpp"

namespace hk {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

double Linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Full dichromacy as Machado, Oliveira and Fernandes (2009) simulate it, on linear RGB.
constexpr Matrix Normal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix Protanopia = {{{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix Deuteranopia = {{{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}}};

struct Lab {
  double l, a, b;
};

// The colour as seen through `sight`, in CIELAB (D65).
Lab Seen(const Rgb& c, const Matrix& sight) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    rgb[i] = std::clamp(sight[i][0] * in[0] + sight[i][1] * in[1] + sight[i][2] * in[2], 0.0, 1.0);
  }
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Difference(const Rgb& p, const Rgb& q, const Matrix& sight) {
  const Lab a = Seen(p, sight), b = Seen(q, sight);
  return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

// The smallest difference between two of the colours that matter in play, as any of the three
// sights sees them, and which pair it is.
std::pair<double, std::string> Closest(const Palette& palette) {
  constexpr int Matter[] = {Black, Green, Cyan, Red, Brown, LightGrey, Yellow};
  const std::pair<const Matrix*, const char*> sights[] = {
      {&Normal, "normal"}, {&Protanopia, "protanopia"}, {&Deuteranopia, "deuteranopia"}};
  std::pair<double, std::string> closest{1e9, ""};
  for (const auto& [sight, name] : sights) {
    for (int i : Matter) {
      for (int j : Matter) {
        if (j <= i) continue;
        const double d = Difference(palette.colours[i], palette.colours[j], *sight);
        if (d < closest.first) {
          closest = {d, std::string(name) + " " + std::to_string(i) + "/" + std::to_string(j)};
        }
      }
    }
  }
  return closest;
}

// WCAG's contrast ratio of a colour against black.
double ContrastOnBlack(const Rgb& c) {
  const double luminance = 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
  return (luminance + 0.05) / 0.05;
}

TEST(Palettes, TheStandardOneFirstThenTheChoicesByName) {
  ASSERT_GE(Palettes().size(), 3u);
  EXPECT_EQ(Palettes()[0].name, "standard");
  for (int i = 0; i < ColourCount; ++i) {
    const Rgb& a = Palettes()[0].colours[i];
    const Rgb& b = StandardPalette[i];
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << i;
  }
  for (const Palette& p : Palettes()) {
    EXPECT_EQ(FindPalette(p.name), &p);
    EXPECT_EQ(p.colours[Black].r + p.colours[Black].g + p.colours[Black].b, 0) << p.name;
  }
  EXPECT_EQ(FindPalette("Standard"), nullptr);
  EXPECT_EQ(PaletteNameList(), "standard, red-green, contrast");
}

TEST(Palettes, RedGreenKeepsTheColoursOfPlayApartForTheColourBlind) {
  // The standard palette loses them: its cyan and grey, green and brown, red and brown are
  // close for a dichromat.
  const auto standard = Closest(*FindPalette("standard"));
  EXPECT_LT(standard.first, 12) << standard.second;
  const auto redGreen = Closest(*FindPalette("red-green"));
  EXPECT_GT(redGreen.first, 25) << redGreen.second;
}

TEST(Palettes, ContrastLiftsEveryColourOffTheBlack) {
  const Palette& standard = *FindPalette("standard");
  const Palette& contrast = *FindPalette("contrast");
  EXPECT_LT(ContrastOnBlack(standard.colours[Blue]), 2);
  EXPECT_LT(ContrastOnBlack(standard.colours[Red]), 3);
  for (int i = 1; i < ColourCount; ++i) {
    EXPECT_GE(ContrastOnBlack(contrast.colours[i]), 3.5) << i;
    EXPECT_GE(ContrastOnBlack(contrast.colours[i]), ContrastOnBlack(standard.colours[i])) << i;
  }
  // The colours of play stay apart for normal sight.
  for (int i : {Green, Cyan, Red, Brown, LightGrey, Yellow, White}) {
    for (int j : {Green, Cyan, Red, Brown, LightGrey, Yellow, White}) {
      if (j <= i) continue;
      EXPECT_GT(Difference(contrast.colours[i], contrast.colours[j], Normal), 25) << i << "/" << j;
    }
  }
}

}  // namespace
}  // namespace hk
