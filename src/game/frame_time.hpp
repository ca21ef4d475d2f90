#pragma once
// How long a frame of play lasts. The game's slow-down is an empty loop of frameDelay
// iterations; on a present-day machine that takes no time at all, so each iteration stands for
// a fixed time that the backend's frame pacing waits out.
namespace hk {

// One frame of play at slow-down 0.
constexpr double BaseFramePeriodSeconds = 0.004;
// Each empty iteration of the frame's busy-wait stands for this long (1000 of them, 1 ms).
constexpr double SecondsPerDelayIteration = 1e-6;

// The length of one frame for the frame delay of the game state.
inline double FrameSeconds(float frameDelay) {
  const double delay = frameDelay > 0 ? static_cast<double>(frameDelay) : 0.0;
  return BaseFramePeriodSeconds + delay * SecondsPerDelayIteration;
}

}  // namespace hk
