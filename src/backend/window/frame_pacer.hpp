#pragma once
// Frame pacing on a steady grid of deadlines, and the monotonic clock and local time of day.
namespace hk {

// Keeps frames on a steady grid of deadlines. After a stall the grid starts again from the
// present instead of hurrying through the frames that were missed.
class FramePacer {
 public:
  // The time until which the frame that ends at `now` waits.
  double NextDeadline(double now, double frameSeconds);

 private:
  bool started_ = false;
  double deadline_ = 0;
};

// Seconds on the monotonic clock.
double MonotonicSeconds();
// Sleeps until the monotonic clock reads `t` (returns at once when it is past); never spins.
void SleepUntilMonotonic(double t);

// Local time of day in seconds since midnight.
double LocalSecondsSinceMidnight();

}  // namespace hk
