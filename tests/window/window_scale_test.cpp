#include "backend/window/window_scale.hpp"

#include <gtest/gtest.h>

namespace hk {
namespace {

TEST(WindowScale, LargestWholeScaleThatFits) {
  struct Case {
    int w, h, scale;
  } cases[] = {
      {800, 600, 1},   {640, 480, 1},   {320, 200, 1},   {1280, 1024, 2}, {1280, 960, 1},
      {1920, 1040, 2}, {1920, 1200, 2}, {2560, 1400, 2}, {2560, 1600, 3}, {3840, 2100, 4},
      {3840, 2160, 4}, {5120, 2880, 5}, {1300, 2000, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FittingScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace hk
