// Exact pixel sets of the drawing services, on the surface that states the rules and on the one
// the game draws on.
#include "platform/surface/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/surface/reference_surface.hpp"

namespace hk {
namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Collects the coordinates of all pixels that are not colour 0. A pixel drawn in colour 0 looks
// the same as an untouched one, so the tests that compare sets draw in other colours.
template <DrawingSurface Surface>
PointSet NonZero(const Surface& screen) {
  PointSet out;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (screen.at(x, y) != 0) out.insert({x, y});
  return out;
}

PointSet Shifted(const std::vector<Point>& offsets, int x0, int y0) {
  PointSet out;
  for (auto [dx, dy] : offsets) out.insert({x0 + dx, y0 + dy});
  return out;
}

// All four bounds are inclusive, so Rect(5, 5, 5, 5) is one pixel. It does not sort its corners:
// left > right or top > bottom gives the empty set.
PointSet Rect(int left, int top, int right, int bottom) {
  PointSet out;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) out.insert({x, y});
  return out;
}

// Holds a fresh surface for each test. The tests reach it as this->screen, because the base class
// depends on the template parameter. Tests that need a blank surface per case declare a local
// TypeParam instead.
template <DrawingSurface Surface>
class SurfaceRules : public ::testing::Test {
 protected:
  Surface screen;
};
using Surfaces = ::testing::Types<ReferenceSurface, Screen>;
// Runs each TYPED_TEST below once per surface type with the same expected pixels, so both surfaces
// are held to the same rules.
TYPED_TEST_SUITE(SurfaceRules, Surfaces);

// Exact halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, while the floats next to a half go
// to the nearer integer: 2.4999998 gives 2 and 0.50000006 gives 1.
TEST(RoundCoordTest, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  const Case cases[] = {
      {0.0f, 0},       {0.5f, 0},        {1.5f, 2},   {2.5f, 2},         {3.5f, 4},
      {-0.5f, 0},      {-1.5f, -2},      {-2.5f, -2}, {199.5f, 200},     {198.5f, 198},
      {2.4999998f, 2}, {0.50000006f, 1}, {-0.6f, -1}, {639.49994f, 639}, {479.5f, 480},
      {7.0000005f, 7}, {-7.6f, -8},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundCoord(c.in), c.out) << c.in;
}

// The expected pixels are compared as a set, so their order in the table does not matter.
struct LineCase {
  const char* name;
  float x1, y1, x2, y2;
  std::vector<Point> pixels;
};

// Trace of "shallow", (0, 0) to (5, 2): the error starts at 2 * 2 - 5 = -1, and y steps when it is
// >= 0 before the move. The errors before the five moves are -1, 3, -3, 1, -5, so y rises on the
// second and fourth, at x 2 and x 4.
TYPED_TEST(SurfaceRules, LinesSetExactlyTheirPixels) {
  const LineCase cases[] = {
      {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"shallow drawn from the right",
       5,
       2,
       0,
       0,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"steep",
       10,
       6,
       12,
       15,
       {{10, 6},
        {10, 7},
        {10, 8},
        {11, 9},
        {11, 10},
        {11, 11},
        {11, 12},
        {12, 13},
        {12, 14},
        {12, 15}}},
      {"steep drawn from the bottom",
       12,
       15,
       10,
       6,
       {{10, 6},
        {10, 7},
        {10, 8},
        {11, 9},
        {11, 10},
        {11, 11},
        {11, 12},
        {12, 13},
        {12, 14},
        {12, 15}}},
      // A tie takes the step on the minor axis; reversing the line keeps the left start.
      {"x-major tie", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {"x-major tie reversed", 2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
      {"y-major tie", 0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
      {"y-major tie reversed", 1, 2, 0, 0, {{0, 0}, {1, 1}, {1, 2}}},
      {"rising tie", 0, 3, 2, 2, {{0, 3}, {1, 2}, {2, 2}}},
      {"rising tie reversed", 2, 2, 0, 3, {{0, 3}, {1, 2}, {2, 2}}},
      {"diagonal", 3, 3, 0, 6, {{0, 6}, {1, 5}, {2, 4}, {3, 3}}},
      {"single point", 7, 8, 7, 8, {{7, 8}}},
      {"horizontal", 9, 4, 3, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}}},
      {"vertical", 2, 9, 2, 5, {{2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}}},
      // Coordinates round halves to even before anything else.
      {"rounded halves", 0.5f, 2.5f, 3.5f, 1.5f, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"rounded fractions", 0.4f, 0.6f, 2.6f, 0.4f, {{0, 1}, {1, 1}, {2, 0}, {3, 0}}},
      {"corner pixels", 639, 479, 639, 479, {{639, 479}}},
  };
  for (const LineCase& c : cases) {
    // A new surface per case keeps the pixels of earlier lines out of the comparison.
    TypeParam s;
    s.DrawLine(c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(NonZero(s), PointSet(c.pixels.begin(), c.pixels.end())) << c.name;
  }
}

// The slanted strokes of the taxi figure at a whole-numbered position.
TYPED_TEST(SurfaceRules, TaxiStrokesAtAWholePosition) {
  struct Stroke {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Point> offsets;
  };
  // End points and pixels are offsets from the figure's origin, and some are negative.
  const Stroke strokes[] = {
      {"cabin right, back", 0, -1, 2, -5, {{0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}}},
      {"cabin right, front",
       10,
       -5,
       15,
       -1,
       {{10, -5}, {11, -4}, {12, -3}, {13, -3}, {14, -2}, {15, -1}}},
      {"cabin left, back", 20, -1, 18, -5, {{18, -5}, {19, -4}, {19, -3}, {20, -2}, {20, -1}}},
      {"cabin left, front", 10, -5, 5, -1, {{5, -1}, {6, -2}, {7, -3}, {8, -3}, {9, -4}, {10, -5}}},
      {"left leg", 2, 6, -2, 10, {{-2, 10}, {-1, 9}, {0, 8}, {1, 7}, {2, 6}}},
      {"right leg", 18, 6, 22, 10, {{18, 6}, {19, 7}, {20, 8}, {21, 9}, {22, 10}}},
      {"letter A, left stroke", 7, 4, 8, 1, {{7, 4}, {7, 3}, {8, 2}, {8, 1}}},
      {"letter A, right stroke", 8, 1, 9, 4, {{8, 1}, {8, 2}, {9, 3}, {9, 4}}},
      {"letter X, falling stroke", 11, 1, 14, 4, {{11, 1}, {12, 2}, {13, 3}, {14, 4}}},
      {"letter X, rising stroke", 14, 1, 11, 4, {{11, 4}, {12, 3}, {13, 2}, {14, 1}}},
  };
  // This origin leaves room for the negative offsets: the left leg, for one, runs from (302, 106)
  // to (298, 110).
  const int x0 = 300, y0 = 100;
  for (const Stroke& st : strokes) {
    TypeParam s;
    s.DrawLine(static_cast<float>(x0 + st.x1), static_cast<float>(y0 + st.y1),
               static_cast<float>(x0 + st.x2), static_cast<float>(y0 + st.y2), 14);
    EXPECT_EQ(NonZero(s), Shifted(st.offsets, x0, y0)) << st.name;
  }
}

// An end point off the screen is moved along the line to the edge and rounded, and only then is
// the line rasterised. For (0, -3) to (4, 5) the line meets y = 0 at x 1.5, which rounds to 2, so
// the pixels are those of a line from (2, 0) to (4, 5). A line that misses the screen sets
// nothing, even if both its x and y ranges overlap it.
TYPED_TEST(SurfaceRules, LinesAreClippedToTheScreen) {
  const LineCase cases[] = {
      {"off the left",
       -5,
       100,
       5,
       100,
       {{0, 100}, {1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}}},
      {"off the right", 650, 10, 635, 10, {{635, 10}, {636, 10}, {637, 10}, {638, 10}, {639, 10}}},
      {"vertical off the top", 30, -20, 30, 3, {{30, 0}, {30, 1}, {30, 2}, {30, 3}}},
      {"vertical off the bottom", 20, 500, 20, 476, {{20, 476}, {20, 477}, {20, 478}, {20, 479}}},
      {"slanted off the left", -10, 0, 3, 13, {{0, 10}, {1, 11}, {2, 12}, {3, 13}}},
      {"slanted off the top", 0, -4, 6, 2, {{4, 0}, {5, 1}, {6, 2}}},
      {"slanted off the bottom",
       100,
       476,
       110,
       486,
       {{100, 476}, {101, 477}, {102, 478}, {103, 479}}},
      {"slanted through a corner", -10, -10, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {"slanted off the right", 637, 0, 641, 3, {{637, 0}, {638, 1}, {639, 2}}},
      // The moved end point is (0, 1.5), rounded to (0, 2); the line is rasterised from there,
      // which differs from the visible part of the whole line ((1, 2) instead of (1, 3)).
      {"moved end point rounds up", -2, 0, 2, 3, {{0, 2}, {1, 3}, {2, 3}}},
      // The moved end point is (0, 0.5), rounded to (0, 0).
      {"moved end point rounds down", -2, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      // Moved onto the top edge at x 1.5 and 2.5: both round to the even 2.
      {"moved x rounds half up to even",
       0,
       -3,
       4,
       5,
       {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {4, 4}, {4, 5}}},
      {"moved x rounds half up to even, reversed",
       4,
       5,
       0,
       -3,
       {{2, 0}, {2, 1}, {3, 2}, {3, 3}, {4, 4}, {4, 5}}},
      {"moved x rounds half down to even",
       1,
       -3,
       5,
       5,
       {{2, 0}, {3, 1}, {3, 2}, {4, 3}, {4, 4}, {5, 5}}},
      // Onto the bottom edge at x 11.33.
      {"moved x rounds to nearest",
       10,
       475,
       12,
       481,
       {{10, 475}, {10, 476}, {11, 477}, {11, 478}, {11, 479}}},
      {"wholly above", 10, -10, 100, -1, {}},
      {"wholly below", 10, 480, 100, 900, {}},
      {"wholly left, vertical", -1, 10, -1, 300, {}},
      {"vertical wholly above", 50, -30, 50, -1, {}},
      {"misses the top-left corner", -10, 5, 5, -10, {}},
      {"misses the bottom-right corner", 630, 490, 650, 470, {}},
  };
  for (const LineCase& c : cases) {
    TypeParam s;
    s.DrawLine(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(NonZero(s), PointSet(c.pixels.begin(), c.pixels.end())) << c.name;
  }

  // Both ends lie off opposite edges, so both have to be moved; what remains is a full row, then a
  // full column.
  TypeParam s;
  s.DrawLine(-100, 240, 800, 240, 7);
  EXPECT_EQ(NonZero(s), Rect(0, 240, 639, 240));
  s.ClearScreen();
  s.DrawLine(320, -1000, 320, 1000, 7);
  EXPECT_EQ(NonZero(s), Rect(320, 0, 320, 479));
}

// Pseudo-random lines: on the screen each is one pixel per step of its major axis, ends
// included, never further than half a pixel from the true line, and the same in both
// directions; clipped ones stay within a pixel of the true line and inside their end points.
TYPED_TEST(SurfaceRules, RandomLinesFollowTheTrueLine) {
  // The fixed seed makes the same 300 lines come up on each run. The unsigned arithmetic wraps on
  // purpose.
  std::uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    // The shift discards the low bits, which repeat with short periods in a generator of this
    // kind. Both lo and hi can be returned.
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < 300; ++i) {
    const bool clipped = i % 2 == 1;
    const int x1 = clipped ? next(-300, 940) : next(0, 639);
    const int y1 = clipped ? next(-300, 780) : next(0, 479);
    // Every third line has its second end within 12 pixels of the first, then clamped to the
    // screen. When the first end is off the screen, the clamp can make the line longer than that.
    const int short_ = i % 3 == 0;
    const int x2 = short_    ? std::clamp(x1 + next(-12, 12), 0, 639)
                   : clipped ? next(-300, 940)
                             : next(0, 639);
    const int y2 = short_    ? std::clamp(y1 + next(-12, 12), 0, 479)
                   : clipped ? next(-300, 780)
                             : next(0, 479);
    TypeParam s, back;
    s.DrawLine(x1, y1, x2, y2, 1);
    back.DrawLine(x2, y2, x1, y1, 1);
    const PointSet pixels = NonZero(s);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool xMajor = dx >= dy;
    // The midpoint rule alone stays within half a pixel of the true line. Rounding a moved end
    // point can shift a clipped line by up to another half.
    const double tolerance = clipped ? 1.0 : 0.5;
    for (auto [x, y] : pixels) {
      // The distance is measured along the minor axis. A single point is handled first, because
      // the other two branches divide by the major extent, which is zero only in that case.
      double off;
      if (dx == 0 && dy == 0)
        off = std::abs(x - x1) + std::abs(y - y1);
      else if (xMajor)
        off = std::abs(y - (y1 + double(y2 - y1) * (x - x1) / (x2 - x1)));
      else
        off = std::abs(x - (x1 + double(x2 - x1) * (y - y1) / (y2 - y1)));
      ASSERT_LE(off, tolerance) << x1 << "," << y1 << " " << x2 << "," << y2 << " at " << x << ","
                                << y;
      ASSERT_TRUE(xMajor ? (x >= std::min(x1, x2) && x <= std::max(x1, x2))
                         : (y >= std::min(y1, y2) && y <= std::max(y1, y2)));
    }
    if (!clipped) {
      // One pixel per major step plus the starting one: (0, 0) to (5, 2) gives 6.
      ASSERT_EQ(static_cast<int>(pixels.size()), std::max(dx, dy) + 1)
          << x1 << "," << y1 << " " << x2 << "," << y2;
      ASSERT_TRUE(pixels.count({x1, y1}) && pixels.count({x2, y2}));
      // Only lines wholly on the screen are compared with their reverse here.
      ASSERT_EQ(pixels, NonZero(back)) << x1 << "," << y1 << " " << x2 << "," << y2;
    } else {
      // A clipped line may rightly be empty, so pixels are demanded only where the midpoint lies
      // more than 5 pixels inside the edges.
      const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
      if (mx > 5 && mx < 634 && my > 5 && my < 474) {
        ASSERT_FALSE(pixels.empty()) << x1 << "," << y1 << " " << x2 << "," << y2;
      }
    }
  }
}

// The midpoint rule taken one step at a time from the left end (for a vertical line, from either
// end): the error starts at 2 * minor - major, a minor step is taken whenever it is >= 0.
PointSet StepByStepLine(int x1, int y1, int x2, int y2) {
  // Going from left to right fixes how ties fall, whichever way the caller gives the ends. A
  // vertical line keeps its order, and sy then carries it up or down.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = std::abs(y2 - y1), sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  // For a vertical or horizontal line minor is 0, so the error stays at -major and no minor step
  // is taken. For a single point major is 0 and the loop does not run.
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  PointSet out{{x1, y1}};
  int x = x1, y = y1, e = 2 * minor - major;
  for (int i = 0; i < major; ++i) {
    // The decision is taken on the old error and kept, since the next line changes the error and
    // the moves below still depend on the decision. There is no clipping here, so callers must
    // pass end points on the screen.
    const bool step = e >= 0;
    e += step ? 2 * minor - 2 * major : 2 * minor;
    if (xMajor) {
      ++x;
      if (step) y += sy;
    } else {
      y += sy;
      if (step) ++x;
    }
    out.insert({x, y});
  }
  return out;
}

// Long lines are drawn in pieces side by side; every length and slope must still give exactly
// the pixels of the rule taken step by step, ties included.
TYPED_TEST(SurfaceRules, LinesOfEveryLengthAndSlopeFollowTheStepRule) {
  // From (200, 200) the lines reach at most 90 pixels either way, so none is clipped and the
  // unclipped step rule applies.
  for (int major = 1; major <= 90; ++major) {
    for (int minor : {1, 2, 3, major / 3, major / 2, major - 1, major}) {
      // Short lines make some of the listed slopes impossible: for major 1, major / 3 is 0 and 2
      // exceeds the length. Repeated values merely test the same line again.
      if (minor < 1 || minor > major) continue;
      for (int way = 0; way < 4; ++way) {
        // Ways 0 and 1 are flat, 2 and 3 steep; the even ones go down the screen.
        const bool xMajor = way < 2, down = way % 2 == 0;
        const int x1 = 200, y1 = 200;
        const int x2 = x1 + (xMajor ? major : minor);
        const int y2 = y1 + (down ? 1 : -1) * (xMajor ? minor : major);
        TypeParam s;
        s.DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), 5);
        ASSERT_EQ(NonZero(s), StepByStepLine(x1, y1, x2, y2))
            << x1 << "," << y1 << " " << x2 << "," << y2;
      }
    }
  }
  std::uint32_t seed = 777;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 400; ++i) {
    // Separate initialisers run in order, so the coordinates are the same with any compiler. As
    // arguments of one call, their order of evaluation would be unspecified.
    const int x1 = next(640), y1 = next(480), x2 = next(640), y2 = next(480);
    TypeParam s;
    s.DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2), 5);
    ASSERT_EQ(NonZero(s), StepByStepLine(x1, y1, x2, y2))
        << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// The fill lies one pixel inside the box, so the interior must stay 3, the border must be 4 and
// the surroundings 0. A side that is misplaced, too long or too thick changes one of the three.
TYPED_TEST(SurfaceRules, BoxSetsItsFourSidesOnly) {
  this->screen.FillBox(11, 41, 629, 449, 3);
  this->screen.DrawBox(10, 40, 630, 450, 4);
  for (int y = 30; y <= 460; ++y) {
    for (int x = 0; x <= 639; ++x) {
      const bool side = (y == 40 || y == 450) && x >= 10 && x <= 630;
      const bool upright = (x == 10 || x == 630) && y >= 40 && y <= 450;
      const bool inside = x > 10 && x < 630 && y > 40 && y < 450;
      const int expected = side || upright ? 4 : inside ? 3 : 0;
      ASSERT_EQ(this->screen.PixelColour(static_cast<float>(x), static_cast<float>(y)), expected)
          << x << "," << y;
    }
  }
}

// A side that lies off the screen disappears; it is not moved to the edge. With x from -5 to 20
// there is no upright at x 0, while the top and bottom sides still run from 0 to 20.
TYPED_TEST(SurfaceRules, BoxSidesAreClippedOneByOne) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
    PointSet pixels;
  };
  // Takes the first set by value and returns it enlarged; shared corners merge in the set.
  auto join = [](PointSet a, const PointSet& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"left side off", -5, 10, 20, 30,
       join(join(Rect(0, 10, 20, 10), Rect(0, 30, 20, 30)), Rect(20, 10, 20, 30))},
      {"corners swapped", 20, 30, 2, 10,
       join(join(Rect(2, 10, 20, 10), Rect(2, 30, 20, 30)),
            join(Rect(2, 10, 2, 30), Rect(20, 10, 20, 30)))},
      {"top off", 600, -8, 700, 5, join(Rect(600, 0, 600, 5), Rect(600, 5, 639, 5))},
      {"rounded corners", 1.5f, 2.5f, 4.5f, 5.5f,
       join(join(Rect(2, 2, 4, 2), Rect(2, 6, 4, 6)), join(Rect(2, 2, 2, 6), Rect(4, 2, 4, 6)))},
      {"flat", 5, 7, 9, 7, Rect(5, 7, 9, 7)},
      {"wholly off", -50, -50, -10, -10, {}},
  };
  for (const Case& c : cases) {
    TypeParam s;
    s.DrawBox(c.x1, c.y1, c.x2, c.y2, 6);
    EXPECT_EQ(NonZero(s), c.pixels) << c.name;
  }
}

// Corners may come in either order and both are included: the flame box, 289 to 290 by 102 to 104,
// is 6 pixels. Rounding comes first, so 0.5 to 2.5 covers x 0 to 2 and 1.5 to 3.5 covers y 2 to 4.
TYPED_TEST(SurfaceRules, FillBoxCoversTheVisiblePartOfItsRectangle) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
    PointSet pixels;
  };
  const Case cases[] = {
      {"partly off the left", -3, 10, 2, 12, Rect(0, 10, 2, 12)},
      {"corners swapped", 12, 15, 10, 6, Rect(10, 6, 12, 15)},
      {"flame box", 289, 102, 290, 104, Rect(289, 102, 290, 104)},
      {"partly off the bottom right", 630, 470, 700, 600, Rect(630, 470, 639, 479)},
      {"over the whole this->screen", -10, -10, 1000, 1000, Rect(0, 0, 639, 479)},
      {"rounded", 0.5f, 1.5f, 2.5f, 3.5f, Rect(0, 2, 2, 4)},
      {"single pixel", 5, 5, 5, 5, Rect(5, 5, 5, 5)},
      {"wholly off the right", 640, 10, 700, 20, {}},
      {"wholly above", 10, -20, 30, -1, {}},
  };
  for (const Case& c : cases) {
    TypeParam s;
    s.FillBox(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(NonZero(s), c.pixels) << c.name;
  }
}

// Rows of every width are set exactly, the bytes on either side untouched.
TYPED_TEST(SurfaceRules, RowsOfEveryWidthAreExact) {
  // Widths 1 to 40 one by one, then 77, 114 and so on up to 299.
  for (int width = 1; width <= 300; width += width < 40 ? 1 : 37) {
    TypeParam s;
    // The filled rows start at a fixed x and vary at their right end; the line ends at a fixed x
    // and varies at its left, so both ends of a row are tried at many positions.
    s.FillBox(3, 7, static_cast<float>(2 + width), 8, 11);
    s.DrawLine(static_cast<float>(600 - width), 20, 599, 20, 12);
    PointSet expected = Rect(3, 7, 2 + width, 8);
    const PointSet line = Rect(600 - width, 20, 599, 20);
    expected.insert(line.begin(), line.end());
    EXPECT_EQ(NonZero(s), expected) << "width " << width;
  }
}

// Mirrors one quadrant into the other three. Points on an axis are their own mirror image and
// merge in the set: the four points of radius 2 give 2 + 4 + 4 + 2 = 12 pixels.
PointSet CirclePixels(const std::vector<Point>& quadrant, int x0, int y0) {
  PointSet out;
  for (auto [x, y] : quadrant) {
    out.insert({x0 + x, y0 + y});
    out.insert({x0 + x, y0 - y});
    out.insert({x0 - x, y0 - y});
    out.insert({x0 - x, y0 + y});
  }
  return out;
}

struct CircleCase {
  int r;
  std::vector<Point> quadrant;
};

// Ordered by radius without gaps, because tests below find radius r at index r - 1. A new entry
// must keep that order.
const CircleCase CircleCases[] = {
    {1, {{0, 1}, {1, 0}}},
    {2, {{0, 2}, {1, 2}, {2, 1}, {2, 0}}},
    {3, {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}}},
    {4, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {3, 2}, {4, 1}, {4, 0}}},
    {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}},
    {6, {{0, 6}, {1, 6}, {2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}, {6, 1}, {6, 0}}},
};

TYPED_TEST(SurfaceRules, CirclesOfTheGamesRadii) {
  for (const CircleCase& c : CircleCases) {
    TypeParam s;
    s.DrawCircle(100, 100, static_cast<float>(c.r), 2);
    EXPECT_EQ(NonZero(s), CirclePixels(c.quadrant, 100, 100)) << "radius " << c.r;
  }
}

TYPED_TEST(SurfaceRules, CircleRoundingAndDegenerateRadius) {
  struct Case {
    float cx, cy, r;
    int x0, y0, radius;
  };
  const Case cases[] = {
      {50, 60, 0, 50, 60, 1},    {50, 60, 0.4f, 50, 60, 1},    {50, 60, 2.5f, 50, 60, 2},
      {50, 60, 3.5f, 50, 60, 4}, {50.5f, 60.5f, 2, 50, 60, 2}, {51.5f, 59.5f, 5.6f, 52, 60, 6},
  };
  for (const Case& c : cases) {
    TypeParam s;
    s.DrawCircle(c.cx, c.cy, c.r, 15);
    const auto& quadrant = CircleCases[c.radius - 1].quadrant;
    EXPECT_EQ(NonZero(s), CirclePixels(quadrant, c.x0, c.y0))
        << c.cx << "," << c.cy << " r " << c.r;
  }
}

// Checks first that the pixels within a small circle stay 0, then that a circle over a filled box
// changes the ring alone.
TYPED_TEST(SurfaceRules, CircleLeavesItsInsideAlone) {
  this->screen.DrawCircle(100, 390, 2, 15);
  EXPECT_EQ(this->screen.PixelColour(100, 389), 0);
  EXPECT_EQ(this->screen.PixelColour(100, 390), 0);
  EXPECT_EQ(this->screen.PixelColour(100, 388), 15);
  EXPECT_EQ(this->screen.PixelColour(100, 392), 15);
  EXPECT_EQ(NonZero(this->screen).size(), 12u);

  TypeParam filled;
  filled.FillBox(95, 95, 105, 105, 8);
  filled.DrawCircle(100, 100, 4, 12);
  const PointSet ring = CirclePixels(CircleCases[3].quadrant, 100, 100);
  // The box reaches one pixel beyond the ring on all sides, so a pixel set just outside the circle
  // would show as well.
  for (int y = 95; y <= 105; ++y)
    for (int x = 95; x <= 105; ++x)
      EXPECT_EQ(filled.at(x, y), ring.count({x, y}) ? 12 : 8) << x << "," << y;
}

// Unlike a line, a clipped circle is not reshaped: its pixels are those of the whole circle that
// fall on the screen. The centre itself may be off, as at (-2, 240), where radius 3 still reaches
// x 1.
TYPED_TEST(SurfaceRules, CirclesPartlyOffTheScreenKeepTheirVisiblePixels) {
  const Point centres[] = {{1, 1}, {638, 200}, {300, 478}, {-2, 240}, {640, 479}};
  for (auto [x0, y0] : centres) {
    TypeParam s;
    s.DrawCircle(static_cast<float>(x0), static_cast<float>(y0), 3, 5);
    PointSet expected;
    for (auto [x, y] : CirclePixels(CircleCases[2].quadrant, x0, y0))
      if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) expected.insert({x, y});
    EXPECT_EQ(NonZero(s), expected) << x0 << "," << y0;
  }
  TypeParam s;
  s.DrawCircle(-10, -10, 5, 5);
  EXPECT_TRUE(NonZero(s).empty());
}

// Angles run anticlockwise from the right, in radians, while y grows downwards. The start 0.5 on
// radius 5 is therefore the offset (4.39, -2.40), rounded to (4, -2).
TYPED_TEST(SurfaceRules, ArcsKeepTheCirclePixelsBetweenTheirAngles) {
  const float halfPi = 1.5707964f, threeHalfPi = 4.712389f;
  const PointSet circle5 = CirclePixels(CircleCases[4].quadrant, 100, 100);
  // Picks pixels of the radius 5 circle by their offset from the centre, for arcs whose ends fall
  // on the axes.
  auto where = [&](auto keep) {
    PointSet out;
    for (auto [x, y] : circle5)
      if (keep(x - 100, y - 100)) out.insert({x, y});
    return out;
  };
  struct Case {
    const char* name;
    float start, end;
    PointSet pixels;
  };
  const Case cases[] = {
      {"upper right quarter", 0, halfPi, where([](int dx, int dy) { return dx >= 0 && dy <= 0; })},
      {"upper half", 0, 3.1415927f, where([](int, int dy) { return dy <= 0; })},
      // Through angle 0: from straight down round to straight up, the right half.
      {"right half through angle 0", threeHalfPi, halfPi,
       where([](int dx, int) { return dx >= 0; })},
      // Start offset (4, -2), end offset (-4, -3).
      {"top, worked by hand", 0.5f, 2.5f,
       Shifted(
           {{0, -5}, {1, -5}, {2, -5}, {3, -4}, {4, -3}, {-1, -5}, {-2, -5}, {-3, -4}, {-4, -3}},
           100, 100)},
      // Through angle 0 from 5.5 (offset (4, 4)) to 0.5 (offset (4, -2)).
      {"right, worked by hand", 5.5f, 0.5f,
       Shifted({{4, 3}, {5, 2}, {5, 1}, {5, 0}, {5, -1}, {5, -2}}, 100, 100)},
  };
  for (const Case& c : cases) {
    TypeParam s;
    s.DrawArc(100, 100, 5, 4, c.start, c.end);
    EXPECT_EQ(NonZero(s), c.pixels) << c.name;
  }
}

// The arc rule taken pixel by pixel: the pixels of the circle whose direction code lies between
// the codes of the rounded start and end offsets, through angle 0 when the end code is smaller.
int DirectionCodeOf(int dx, int dy) {
  // Flips y so that v points up. The codes then grow anticlockwise, starting from -r at angle 0,
  // with one block per quadrant around 0, 2000, 4000 and 6000. On a circle they stray from the
  // block's middle by about the radius, so the blocks stay apart for the radii used here, up to
  // 700.
  const int u = dx, v = -dy;
  if (u >= 0 && v >= 0) return v - u;
  if (u < 0 && v >= 0) return 2000 - u - v;
  if (u < 0) return 4000 + u - v;
  return 6000 + u + v;
}

PointSet ArcByTheRule(float cx, float cy, float r, float start, float end) {
  // The whole circle comes from the reference surface, already clipped, so this rule decides only
  // which of its pixels to keep.
  ReferenceSurface full;
  full.DrawCircle(cx, cy, r, 1);
  const int x0 = RoundCoord(cx), y0 = RoundCoord(cy);
  // The same lower limit of 1 as for circles; the end offsets must be worked out with the radius
  // that is drawn.
  const int radius = std::max(RoundCoord(r), 1);
  auto code = [&](float a) {
    return DirectionCodeOf(static_cast<int>(std::nearbyint(radius * std::cos(double{a}))),
                           static_cast<int>(std::nearbyint(-radius * std::sin(double{a}))));
  };
  const int ps = code(start), pe = code(end);
  PointSet out;
  for (auto [x, y] : NonZero(full)) {
    const int p = DirectionCodeOf(x - x0, y - y0);
    // An end offset need not lie on the circle; only its code counts. On radius 5, angle 5.5 gives
    // (4, 4) with code 6000, so (4, 3) at 6001 is kept and (3, 4) at 5999 is not. Angle 0.5 gives
    // code -2, so the arc passes through angle 0 and takes codes >= 6000 or <= -2. Equal codes
    // keep the whole circle.
    if (pe > ps ? (p >= ps && p <= pe) : (p >= ps || p <= pe)) out.insert({x, y});
  }
  return out;
}

// One surface draws them all, so that what it keeps from one arc to the next (the offsets of a
// radius, the codes of recent angles) is used across radii, centres and angles.
TYPED_TEST(SurfaceRules, ArcsOfAnyRadiusFollowTheRulePixelByPixel) {
  struct Centre {
    float x, y;
  };
  const Centre centres[] = {{300, 270}, {320.4f, 239.6f}, {5, 240}, {630, 10}};
  // 130 comes twice in a row and again after other radii. Around the centre that rounds to (320,
  // 240), 239 just fits the height and 240 goes one row past the bottom. 700 misses the screen
  // from some centres, where both sets are empty.
  const float radii[] = {1, 2, 3, 5, 17, 130, 130, 239, 240, 260, 700, 130};
  std::uint32_t seed = 99;
  auto angle = [&] {
    seed = seed * 1664525u + 1013904223u;
    // Angles run from 0 to 6.209 in thousandths, just short of a full turn.
    return static_cast<float>((seed >> 8) % 6210) / 1000.0f;
  };
  // Each pair of angles goes round all centres and radii before the next pair.
  for (int i = 0; i < 6; ++i) {
    const float start = i == 0 ? 1.5f : angle(), end = i == 0 ? 0.0f : angle();
    for (const Centre& c : centres) {
      for (const float r : radii) {
        // Needed because the one surface is reused: pixels of the previous arc would otherwise be
        // counted with this one.
        this->screen.ClearScreen();
        this->screen.DrawArc(c.x, c.y, r, 4, start, end);
        ASSERT_EQ(NonZero(this->screen), ArcByTheRule(c.x, c.y, r, start, end))
            << "radius " << r << " at " << c.x << "," << c.y << " from " << start << " to " << end;
      }
    }
  }
}

TYPED_TEST(SurfaceRules, WideArcLeavesItsOpening) {
  // The rotating arc at its starting angles: everything but the quarter from angle 0 to 1.5.
  this->screen.DrawArc(300, 270, 130, 4, 1.5f, 0.0f);
  TypeParam full;
  full.DrawCircle(300, 270, 130, 4);
  const PointSet arc = NonZero(this->screen), circle = NonZero(full);
  for (const Point& p : arc) EXPECT_TRUE(circle.count(p)) << p.first << "," << p.second;
  for (const Point& p : circle) {
    // atan2 gives values from -pi to pi, so the lower half of the circle has negative angles. The
    // y difference is negated because rows count downwards.
    const double angle = std::atan2(-(p.second - 270.0), p.first - 300.0);
    // Pixels within 0.01 of either end are left unjudged: at radius 130 one pixel spans about
    // 0.008 radians, so rounding may put them on either side.
    if (angle > 0.01 && angle < 1.49) {
      EXPECT_FALSE(arc.count(p)) << p.first << "," << p.second;
    } else if (angle < -0.01 || angle > 1.51) {
      EXPECT_TRUE(arc.count(p)) << p.first << "," << p.second;
    }
  }
  EXPECT_TRUE(arc.count({430, 270}));  // angle 0 itself is on the arc
}

TYPED_TEST(SurfaceRules, PixelColourReadsTheRoundedPoint) {
  // Neighbouring pixels get different colours so that a read from the wrong one shows: 198.5 must
  // find the 6 at x 198 and 199.5 the 9 at x 200, not the 1 between them. Near the edges, -0.5
  // still rounds to 0, but -0.6 and 639.5 round off the screen and give -1.
  this->screen.FillBox(197, 10, 201, 10, 1);
  this->screen.DrawLine(198, 10, 198, 10, 6);
  this->screen.DrawLine(200, 10, 200, 10, 9);
  this->screen.DrawLine(0, 0, 0, 0, 2);
  this->screen.DrawLine(639, 479, 639, 479, 3);
  struct Case {
    float x, y;
    int colour;
  };
  const Case cases[] = {
      {-1, 200, -1},     {640, 200, -1},    {200, -0.6f, -1},  {200, 480, -1},    {199.5f, 10, 9},
      {198.5f, 10, 6},   {199, 10, 1},      {200.4f, 9.6f, 9}, {-0.5f, -0.5f, 2}, {639, 479, 3},
      {639.5f, 479, -1}, {639, 479.5f, -1}, {-0.6f, 0, -1},    {50, 50, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(this->screen.PixelColour(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// The low four bits of the colour are kept, for negative numbers too: 20 gives 4, -1 gives 15, 16
// gives 0, 35 gives 3 and 0x1E gives 14. The current colour is masked the same way, 29 to 13 and
// -2 to 14.
TYPED_TEST(SurfaceRules, ColoursAreTakenAnd15) {
  this->screen.DrawLine(0, 0, 0, 0, 20);
  this->screen.FillBox(1, 0, 1, 0, -1);
  this->screen.DrawBox(2, 0, 2, 0, 16);
  this->screen.DrawCircle(10, 10, 1, 35);
  this->screen.DrawArc(20, 20, 3, 0x1E, 0, 3.1415927f);
  EXPECT_EQ(this->screen.at(0, 0), 4);
  EXPECT_EQ(this->screen.at(1, 0), 15);
  EXPECT_EQ(this->screen.at(2, 0), 0);
  EXPECT_EQ(this->screen.at(10, 9), 3);
  EXPECT_EQ(this->screen.at(20, 17), 14);

  this->screen.SetTextColour(29);
  EXPECT_EQ(this->screen.CurrentColour(), 13);
  this->screen.SetTextColour(-2);
  EXPECT_EQ(this->screen.CurrentColour(), 14);
}

TYPED_TEST(SurfaceRules, CallsWithoutColourUseTheCurrentColour) {
  EXPECT_EQ(this->screen.CurrentColour(), 15);
  this->screen.SetTextColour(10);
  this->screen.DrawLine(0, 0, 3, 0);
  this->screen.DrawBox(0, 2, 3, 4);
  this->screen.FillBox(0, 6, 3, 7);
  this->screen.DrawCircle(20, 20, 2);
  for (const Point& p : NonZero(this->screen)) EXPECT_EQ(this->screen.at(p.first, p.second), 10);
  // The shapes do not overlap, so their sizes add up: 4 for the line, 10 for the outline of a 4 by
  // 3 box, 8 for the 4 by 2 fill and 12 for the circle.
  EXPECT_EQ(NonZero(this->screen).size(), 4u + 10u + 8u + 12u);

  // Plotting replaces whatever was there.
  this->screen.DrawLine(0, 0, 3, 0, 1);
  EXPECT_EQ(this->screen.at(2, 0), 1);
}

// ClearScreen blanks the pixels and puts the cursor back at row 1, column 1, but keeps the current
// colour. InitScreen also sets that colour back to 15, the state in which a new surface starts.
TYPED_TEST(SurfaceRules, ClearAndInit) {
  this->screen.SetTextColour(4);
  this->screen.FillBox(0, 0, 639, 479, 7);
  this->screen.cursorRow = 12;
  this->screen.cursorColumn = 40;
  this->screen.ClearScreen();
  EXPECT_TRUE(NonZero(this->screen).empty());
  EXPECT_EQ(this->screen.CurrentColour(), 4);
  EXPECT_EQ(this->screen.cursorRow, 1);
  EXPECT_EQ(this->screen.cursorColumn, 1);

  this->screen.FillBox(5, 5, 9, 9, 7);
  this->screen.cursorRow = 3;
  this->screen.InitScreen();
  EXPECT_TRUE(NonZero(this->screen).empty());
  EXPECT_EQ(this->screen.CurrentColour(), 15);
  EXPECT_EQ(this->screen.cursorRow, 1);

  TypeParam fresh;
  EXPECT_TRUE(NonZero(fresh).empty());
  EXPECT_EQ(fresh.CurrentColour(), 15);
}

}  // namespace
}  // namespace hk
