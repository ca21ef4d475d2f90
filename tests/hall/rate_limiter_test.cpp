// Posts a minute from one address.
#include "hall/rate_limiter.hpp"

#include <gtest/gtest.h>

namespace hk {
namespace {

using std::chrono::seconds;

TEST(RateLimiter, EachAddressHasItsShareOfAnyMinute) {
  RateLimiter limiter(3);
  const auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
  EXPECT_TRUE(limiter.admit("a", t0));
  EXPECT_TRUE(limiter.admit("a", t0 + seconds(20)));
  EXPECT_TRUE(limiter.admit("a", t0 + seconds(40)));
  EXPECT_FALSE(limiter.admit("a", t0 + seconds(59)));
  EXPECT_TRUE(limiter.admit("b", t0 + seconds(59))) << "another address";
  // The first post drops out of the window a minute after it; a refused one never counted.
  EXPECT_TRUE(limiter.admit("a", t0 + seconds(60)));
  EXPECT_FALSE(limiter.admit("a", t0 + seconds(61)));
  EXPECT_TRUE(limiter.admit("a", t0 + seconds(80)));
}

TEST(RateLimiter, ManyAddressesPushOutTheStalest) {
  RateLimiter limiter(1, 2);
  const auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
  EXPECT_TRUE(limiter.admit("old", t0));
  EXPECT_TRUE(limiter.admit("new", t0 + seconds(1)));
  EXPECT_FALSE(limiter.admit("new", t0 + seconds(2)));
  // Room for "third" is made by forgetting "old", whose last post is the oldest.
  EXPECT_TRUE(limiter.admit("third", t0 + seconds(3)));
  EXPECT_TRUE(limiter.admit("old", t0 + seconds(4)));
  // Now "new" was the stalest; "third" is still counted.
  EXPECT_FALSE(limiter.admit("third", t0 + seconds(5)));
}

}  // namespace
}  // namespace hk
