#include "backend/window/window_scale.hpp"

#include "platform/surface/screen.hpp"

namespace hk {

int FittingScale(int usableWidth, int usableHeight) {
  int scale = 1;
  while (ScreenWidth * (scale + 1) <= usableWidth &&
         ScreenHeight * (scale + 1) + TitleBarAllowance <= usableHeight) {
    ++scale;
  }
  return scale;
}

}  // namespace hk
