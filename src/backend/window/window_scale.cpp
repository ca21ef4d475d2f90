/*
 * Chooses the window's opening size: the fitting whole scale caps one asked for, and a fractional
 * fill is tried only when twice the surface does not fit.
 */
#include "backend/window/window_scale.hpp"

#include "platform/surface/screen.hpp"

namespace hk {

int FittingScale(int usableWidth, int usableHeight) {
  int scale = 1;
  // On 1920 x 1080, scale 2 needs 992 rows and fits; 3 needs 1472, so 2 stays.
  while (ScreenWidth * (scale + 1) <= usableWidth &&
         ScreenHeight * (scale + 1) + TitleBarAllowance <= usableHeight) {
    ++scale;
  }
  return scale;
}

WindowSize OpeningSize(int usableWidth, int usableHeight, int askedScale, FillMode fill) {
  const int fitting = FittingScale(usableWidth, usableHeight);
  if (askedScale > 0) {
    const int scale = askedScale > fitting ? fitting : askedScale;
    return {ScreenWidth * scale, ScreenHeight * scale};
  }
  if (fitting >= 2 || fill == FillMode::Whole) {
    return {ScreenWidth * fitting, ScreenHeight * fitting};
  }
  // Not room for twice the surface: as large as the desktop allows, filled sharply.
  const PictureFill f = FillPicture(usableWidth, usableHeight - TitleBarAllowance, fill);
  // Never opens narrower than the surface, even if the desktop is smaller.
  if (f.w < ScreenWidth) return {ScreenWidth, ScreenHeight};
  return {f.w, f.h};
}

}  // namespace hk
