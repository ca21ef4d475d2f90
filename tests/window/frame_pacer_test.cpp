#include "backend/window/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "game/frame_time.hpp"

namespace hk {
namespace {

TEST(Pacing, FrameLengthGrowsOneMillisecondPerSlowDownStep) {
  struct Case {
    float frameDelay;
    double seconds;
  } cases[] = {{0, 0.004}, {1000, 0.005}, {5000, 0.009}, {20000, 0.024}, {-5, 0.004}};
  for (const Case& c : cases) EXPECT_NEAR(FrameSeconds(c.frameDelay), c.seconds, 1e-12);
}

TEST(Pacing, FramesKeepAGridAndDoNotRaceAfterAStall) {
  FramePacer pacer;
  const double f = 0.004;
  // Each step: the time at which the frame asks, and the deadline it must get.
  struct Step {
    double now, deadline;
  } steps[] = {
      {10.0000, 10.004},  // the first frame waits one period
      {10.0041, 10.008},  // a late wake-up is made up by the next frame
      {10.0110, 10.012},  // a frame that ran long, within the period
      {10.0190, 10.016},  // late by 3 ms, less than a frame: no wait, the grid holds
      {10.0195, 10.020},  // and the next frame is back on it
      {10.5000, 10.500},  // a stall: start again here, no burst of frames to catch up
      {10.5001, 10.504}, {10.5040, 10.508},
  };
  for (const Step& s : steps) EXPECT_NEAR(pacer.NextDeadline(s.now, f), s.deadline, 1e-9) << s.now;
}

TEST(Pacing, ASecondOfFramesTakesASecond) {
  // A loaded machine may wake the sleeper late now and then, and the grid rightly starts again
  // after such a stall; a pacing that drifts is off on every try. So the best of three counts.
  double best = 1e9;
  for (int attempt = 0; attempt < 3 && std::fabs(best - 1.0) > 0.01; ++attempt) {
    FramePacer pacer;
    const double start = MonotonicSeconds();
    for (int frame = 0; frame < 250; ++frame) {
      SleepUntilMonotonic(pacer.NextDeadline(MonotonicSeconds(), FrameSeconds(0)));
    }
    const double took = MonotonicSeconds() - start;
    if (std::fabs(took - 1.0) < std::fabs(best - 1.0)) best = took;
  }
  EXPECT_NEAR(best, 1.0, 0.01);
}

TEST(Pacing, SleepingUsesNoProcessor) {
  std::clock_t before = std::clock();
  const double until = MonotonicSeconds() + 0.2;
  while (MonotonicSeconds() < until) SleepUntilMonotonic(MonotonicSeconds() + 0.004);
  const double used = double(std::clock() - before) / CLOCKS_PER_SEC;
  EXPECT_LT(used, 0.02);  // under 10 % of the time slept
}

}  // namespace
}  // namespace hk
