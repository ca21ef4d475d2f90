// The random-number generator and Floor.
#include "platform/random/random_numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace hk {
namespace {

// The seed 0.0f has an all-zero bit pattern, so the first step takes the state from 0 to 1. The
// result drops the lowest bit of the new state: 1 gives 0.0, and 134775814 gives 67387907 / 2^31.
TEST(RandomNumbers, SequenceAfterSeedingZero) {
  RandomNumbers r;
  r.SeedRandom(0.0f);
  EXPECT_EQ(r.Random(), 0.0);
  EXPECT_EQ(r.state(), 1u);
  EXPECT_EQ(r.Random(), 67387907.0 / 2147483648.0);
  EXPECT_EQ(r.state(), 134775814u);
}

// The bits are taken over, not the value, so -0.0f seeds 0x80000000 although it compares equal to
// 0.0f.
TEST(RandomNumbers, SeedIsTheSinglePrecisionBitPattern) {
  const struct {
    float seed;
    std::uint32_t state;
  } cases[] = {{1.0f, 0x3F800000u},
               {-2.0f, 0xC0000000u},
               {0.5f, 0x3F000000u},
               {-0.0f, 0x80000000u},
               {43200.0f, 0x4728C000u}};
  for (const auto& c : cases) {
    RandomNumbers r;
    r.SeedRandom(c.seed);
    EXPECT_EQ(r.state(), c.state) << c.seed;
  }
}

TEST(RandomNumbers, WholeNumbersStayBelowTheirBound) {
  RandomNumbers r;
  r.SeedRandom(12345.67f);
  bool sawTop = false, sawZero = false;
  // With 500 possible values, 200000 draws give about 400 of each; the fixed seed makes the
  // outcome repeatable.
  for (int i = 0; i < 200000; ++i) {
    const double x = r.Random();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    const double k = Floor(500 * x);
    ASSERT_LT(k, 500.0);
    sawTop = sawTop || k == 499;
    sawZero = sawZero || k == 0;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_TRUE(sawZero);

  // The largest result the generator can give: the state before the all-ones state is the bit
  // pattern of 235595360.0f.
  RandomNumbers top;
  top.SeedRandom(235595360.0f);
  EXPECT_EQ(top.state(), 0x4D60AE66u);
  const double x = top.Random();
  EXPECT_EQ(top.state(), 0xFFFFFFFFu);
  EXPECT_EQ(x, 2147483647.0 / 2147483648.0);
  // 500 * (1 - 2^-31) is about 499.9999998, still below 500.
  EXPECT_EQ(Floor(500 * x), 499.0);
}

// Negative fractions tell this from truncation: -0.5 must give -1, not 0. 1e10 lies beyond a
// 32-bit integer.
TEST(Floor, RoundsTowardsMinusInfinity) {
  const struct {
    double in, out;
  } cases[] = {{-0.5, -1},  {2.7, 2},      {-2, -2},           {0, 0},     {3, 3},
               {-1e-9, -1}, {0.999999, 0}, {1e10 + 0.5, 1e10}, {-7.25, -8}};
  for (const auto& c : cases) EXPECT_EQ(Floor(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace hk
