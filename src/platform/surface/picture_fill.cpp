/*
 * Turns a mode name and an output size into a centred placement plus scaling steps, in integer
 * arithmetic that rounds down, so the picture never exceeds the output.
 */
#include "platform/surface/picture_fill.hpp"

#include <algorithm>

#include "platform/surface/screen.hpp"

namespace hk {

std::optional<FillMode> FillModeNamed(std::string_view name) {
  if (name == "whole") return FillMode::Whole;
  if (name == "sharp") return FillMode::Sharp;
  return std::nullopt;
}

PictureFill FillPicture(int outWidth, int outHeight, FillMode mode) {
  outWidth = std::max(outWidth, 0);
  outHeight = std::max(outHeight, 0);
  // Zero when either side is too small for one full picture, which sends Whole to the 4:3 branch
  // too.
  const int whole = std::min(outWidth / ScreenWidth, outHeight / ScreenHeight);
  int w = 0, h = 0;
  if (mode == FillMode::Whole && whole >= 1) {
    w = ScreenWidth * whole;
    h = ScreenHeight * whole;
  } else {
    // The largest 4:3 picture: the width that the height allows, or the whole width.
    w = std::min(outWidth, outHeight * ScreenWidth / ScreenHeight);
    h = w * ScreenHeight / ScreenWidth;
  }
  const int x = (outWidth - w) / 2, y = (outHeight - h) / 2;
  if (w <= ScreenWidth) return {x, y, w, h, 1, false};
  // Rounds up: 1000 x 800 in Sharp gives w = 1000, h = 750, prescale 2 and smooth.
  const int prescale = (w + ScreenWidth - 1) / ScreenWidth;
  const bool exact = w == ScreenWidth * prescale && h == ScreenHeight * prescale;
  return {x, y, w, h, prescale, !exact};
}

}  // namespace hk
