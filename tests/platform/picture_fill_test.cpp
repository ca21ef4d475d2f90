// Where the picture goes in an output, and how it gets there: the rule of every front end.
#include "platform/surface/picture_fill.hpp"

#include <gtest/gtest.h>

namespace hk {
namespace {

TEST(PictureFill, WholeMultiplesWhereTheyFillASharpFillOtherwise) {
  constexpr FillMode Whole = FillMode::Whole, Sharp = FillMode::Sharp;
  const struct {
    int w, h;
    FillMode mode;
    PictureFill fill;
  } cases[] = {
      {640, 480, Whole, {0, 0, 640, 480, 1, false}},
      {1280, 960, Whole, {0, 0, 1280, 960, 2, false}},
      {1280, 1024, Whole, {0, 32, 1280, 960, 2, false}},
      {1920, 1080, Whole, {320, 60, 1280, 960, 2, false}},
      {1919, 1441, Whole, {319, 240, 1280, 960, 2, false}},
      {2560, 1600, Whole, {320, 80, 1920, 1440, 3, false}},
      {1279, 959, Whole, {319, 239, 640, 480, 1, false}},
      {1366, 768, Whole, {363, 144, 640, 480, 1, false}},
      // Smaller than the picture: the largest 4:3 that fits, either way.
      {320, 240, Whole, {0, 0, 320, 240, 1, false}},
      {400, 240, Whole, {40, 0, 320, 240, 1, false}},
      {320, 300, Whole, {0, 30, 320, 240, 1, false}},
      {500, 479, Whole, {0, 52, 500, 375, 1, false}},
      {500, 479, Sharp, {0, 52, 500, 375, 1, false}},
      {0, 0, Sharp, {0, 0, 0, 0, 1, false}},
      // Sharp: the whole multiple where it fills the height or the width, the next multiple up
      // and a smooth step down to the size otherwise.
      {640, 480, Sharp, {0, 0, 640, 480, 1, false}},
      {1280, 1024, Sharp, {0, 32, 1280, 960, 2, false}},
      {2560, 1440, Sharp, {320, 0, 1920, 1440, 3, false}},
      {1366, 768, Sharp, {171, 0, 1024, 768, 2, true}},
      {1920, 1080, Sharp, {240, 0, 1440, 1080, 3, true}},
      {1100, 700, Sharp, {83, 0, 933, 699, 2, true}},
      {800, 1000, Sharp, {0, 200, 800, 600, 2, true}},
      {641, 481, Sharp, {0, 0, 641, 480, 2, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.w << " x " << c.h << (c.mode == Whole ? " whole" : " sharp"));
    const PictureFill f = FillPicture(c.w, c.h, c.mode);
    EXPECT_EQ(f.x, c.fill.x);
    EXPECT_EQ(f.y, c.fill.y);
    EXPECT_EQ(f.w, c.fill.w);
    EXPECT_EQ(f.h, c.fill.h);
    EXPECT_EQ(f.prescale, c.fill.prescale);
    EXPECT_EQ(f.smooth, c.fill.smooth);
    // Always inside the output, and 4:3 as the integers allow.
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    EXPECT_LE(f.x + f.w, c.w);
    EXPECT_LE(f.y + f.h, c.h);
    EXPECT_LE(std::abs(f.w * 3 - f.h * 4), 4);
  }
  EXPECT_EQ(FillModeNamed("whole"), FillMode::Whole);
  EXPECT_EQ(FillModeNamed("sharp"), FillMode::Sharp);
  EXPECT_EQ(FillModeNamed("Sharp"), std::nullopt);
}

}  // namespace
}  // namespace hk
