/*
 * Checks window sizing against tables of screen sizes: the largest whole multiple of 640x480 that
 * fits, and the size the window opens at.
 */
#include "backend/window/window_scale.hpp"

#include <gtest/gtest.h>

namespace hk {
namespace {

TEST(WindowScale, LargestWholeScaleThatFits) {
  struct Case {
    // A height of exactly 960 gives 1, not 2, though a width of exactly 1280 can give 2; 320x200
    // still gives 1.
    int w, h, scale;
  } cases[] = {
      {800, 600, 1},   {640, 480, 1},   {320, 200, 1},   {1280, 1024, 2}, {1280, 960, 1},
      {1920, 1040, 2}, {1920, 1200, 2}, {2560, 1400, 2}, {2560, 1600, 3}, {3840, 2100, 4},
      {3840, 2160, 4}, {5120, 2880, 5}, {1300, 2000, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FittingScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowScale, OpensAtAWholeScaleOrAsLargeAsASmallScreenAllows) {
  constexpr FillMode Whole = FillMode::Whole, Sharp = FillMode::Sharp;
  struct Case {
    // With asked at 0 the function chooses; 3 on 2560x1400 would need 1440 rows, so it drops to 2.
    int w, h, asked;
    // With nothing asked, 1366x740 opens at 944x708 for Sharp but 640x480 for Whole.
    FillMode fill;
    WindowSize size;
  } cases[] = {
      {1920, 1040, 0, Sharp, {1280, 960}}, {1920, 1040, 0, Whole, {1280, 960}},
      {1366, 740, 0, Sharp, {944, 708}},   {1366, 740, 0, Whole, {640, 480}},
      {1366, 740, 1, Sharp, {640, 480}},   {1366, 740, 2, Sharp, {640, 480}},
      {2560, 1400, 3, Whole, {1280, 960}}, {2560, 1400, 1, Sharp, {640, 480}},
      {800, 600, 0, Sharp, {757, 567}},    {640, 480, 0, Sharp, {640, 480}},
      {320, 200, 0, Sharp, {640, 480}},
  };
  for (const Case& c : cases) {
    const WindowSize s = OpeningSize(c.w, c.h, c.asked, c.fill);
    EXPECT_EQ(s.w, c.size.w) << c.w << "x" << c.h << " scale " << c.asked;
    EXPECT_EQ(s.h, c.size.h) << c.w << "x" << c.h << " scale " << c.asked;
  }
}

}  // namespace
}  // namespace hk
