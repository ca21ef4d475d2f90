// The one repeat rule of held keys, buttons and touch controls.
#include "platform/keys/held_repeat.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace hk {
namespace {

// Polls every 4 ms (a frame of play) from `from` up to `to`; the times at which a repeat came.
std::vector<double> RepeatTimes(HeldRepeat& repeat, double from, double to) {
  std::vector<double> times;
  for (int step = 0;; ++step) {
    const double now = from + step * 0.004;
    if (now > to) break;
    if (repeat.Repeat(now)) times.push_back(now);
  }
  return times;
}

TEST(HeldRepeat, HalfASecondThenThirtyASecondUntilLetGo) {
  HeldRepeat repeat;
  repeat.Press(7, 10.0);
  const std::vector<double> times = RepeatTimes(repeat, 10.0, 10.99);
  // The first repeat half a second after the press, then 30 a second: at 10.5 + k / 30.
  ASSERT_EQ(times.size(), 15u);
  for (std::size_t k = 0; k < times.size(); ++k) {
    const double due = 10.0 + FirstRepeatSeconds + static_cast<double>(k) * RepeatSeconds;
    EXPECT_GE(times[k], due - 1e-9) << k;
    EXPECT_LT(times[k], due + 0.004) << k;
  }
  repeat.Release(7);
  EXPECT_TRUE(RepeatTimes(repeat, 10.99, 12.0).empty());
  EXPECT_FALSE(repeat.NextRepeat());
}

TEST(HeldRepeat, OnlyTheOnePressedLastRepeats) {
  HeldRepeat repeat;
  repeat.Press(1, 0.0);
  repeat.Press(2, 0.2);
  EXPECT_NEAR(*repeat.NextRepeat(), 0.7, 1e-9) << "the new press starts the wait again";
  EXPECT_EQ(repeat.Repeat(0.7), 2u);
  // Letting go of the earlier one leaves the repeat running.
  repeat.Release(1);
  EXPECT_EQ(repeat.Repeat(0.74), 2u);
  // A press that does not repeat itself takes the repeat away.
  repeat.Press(3, 0.75, false);
  EXPECT_TRUE(RepeatTimes(repeat, 0.75, 2.0).empty());
  // Letting go of the repeating one ends the repeats, as on a keyboard, even with another held.
  repeat.Press(2, 2.0);
  repeat.Press(1, 2.1);
  repeat.Release(1);
  EXPECT_TRUE(RepeatTimes(repeat, 2.1, 3.0).empty());
}

TEST(HeldRepeat, ALatePollTakesOneRepeatNotABurst) {
  HeldRepeat repeat;
  repeat.Press(4, 0.0);
  EXPECT_TRUE(repeat.Repeat(2.0));
  EXPECT_FALSE(repeat.Repeat(2.0));
  EXPECT_NEAR(*repeat.NextRepeat(), 2.0 + RepeatSeconds, 1e-9);
  repeat.ReleaseAll();
  EXPECT_FALSE(repeat.Repeat(5.0));
}

}  // namespace
}  // namespace hk
