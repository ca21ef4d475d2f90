// The ghost's outline in a window's pixels: where the game would draw the taxi's body frame and
// cabin, each of those picture pixels lightened halfway to white at the window's scale, and
// nothing else touched.
#include "backend/window/ghost_outline.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/surface/screen.hpp"

namespace hk {
namespace {

std::set<std::pair<int, int>> PointsOf(const GhostMark& mark) {
  const GhostOutline outline = OutlineOf(mark);
  std::set<std::pair<int, int>> points;
  for (std::size_t i = 0; i < outline.count; ++i) {
    points.insert({outline.points[i].x, outline.points[i].y});
  }
  EXPECT_EQ(points.size(), outline.count) << "a point listed twice would be lightened twice";
  return points;
}

TEST(GhostOutline, FollowsTheTaxisBodyAndCabinWhereTheGameDrawsThem) {
  // Each end rounds as the game's drawing rounds it, the offset added first: the corner
  // (100.5, 51.5) gives 100 and 52, but the body's bottom 56.5 gives 56, its right end 120.5
  // gives 120 and the cabin's roof 46.5 gives 46.
  const auto left = PointsOf({true, 100.5f, 51.5f, 1});
  const auto right = PointsOf({true, 100.5f, 51.5f, 2});
  for (const auto& points : {left, right}) {
    for (const auto& corner : {std::pair{100, 52}, {120, 52}, {100, 56}, {120, 56}}) {
      EXPECT_TRUE(points.count(corner)) << corner.first << "," << corner.second;
    }
    // The frame's sides and nothing inside the body.
    EXPECT_TRUE(points.count({110, 52}) && points.count({110, 56}) && points.count({100, 54}));
    EXPECT_FALSE(points.count({110, 54}));
    EXPECT_FALSE(points.count({100, 57}));
    EXPECT_TRUE(points.count({110, 46}));
  }
  // The roof's back end: over the right end facing left, over the left end facing right.
  EXPECT_TRUE(left.count({118, 46}) && !left.count({102, 46}));
  EXPECT_TRUE(right.count({102, 46}) && !right.count({118, 46}));
  EXPECT_TRUE(PointsOf({false, 100, 50, 1}).empty());
}

TEST(GhostOutline, LightensOnlyItsPixelsHalfwayToWhiteAtTheWindowsScale) {
  struct Case {
    PictureFill area;
    int w, h;
  };
  const Case cases[] = {
      {{0, 0, 640, 480, 1, false}, 640, 480},       // the GPU's texture
      {{10, 20, 1280, 960, 2, false}, 1300, 1000},  // scale 2 between bars
  };
  const GhostMark mark{true, 630.0f, 476.0f, 2};  // partly off the picture: clipped
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.w) * c.h, 0xFF204060u);
    const PixelBuffer out{pixels.data(), c.w * 4, c.w, c.h};
    PaintGhost(mark, c.area, out);
    const auto points = PointsOf(mark);
    const int scale = c.area.w / ScreenWidth;
    long lightened = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * c.w + x];
        const int px = (x - c.area.x) / scale, py = (y - c.area.y) / scale;
        const bool inPicture =
            x >= c.area.x && y >= c.area.y && px < ScreenWidth && py < ScreenHeight;
        const bool onOutline = inPicture && points.count({px, py});
        EXPECT_EQ(p, onOutline ? 0xFF90A0B0u : 0xFF204060u) << x << "," << y;
        lightened += onOutline;
        if (testing::Test::HasFailure()) return;
      }
    }
    EXPECT_GT(lightened, 0);
  }
}

}  // namespace
}  // namespace hk
