#pragma once
// Frame pacing and the monotonic clock of the window.
namespace hk {

// One frame of play at slow-down 0.
constexpr double BaseFramePeriodSeconds = 0.004;
// Each empty iteration of the frame's busy-wait stands for this long (1000 of them, 1 ms).
constexpr double SecondsPerDelayIteration = 1e-6;

// The length of one frame for the frame delay of the game state.
double FrameSeconds(float frameDelay);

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
