#include "backend/window/frame_pacer.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace hk {

double FramePacer::NextDeadline(double now, double frameSeconds) {
  if (!started_) {
    started_ = true;
    deadline_ = now + frameSeconds;
    return deadline_;
  }
  deadline_ += frameSeconds;
  // Behind by more than a frame (a stall, or a key wait between two runs of frames): start
  // the grid again here.
  if (now - deadline_ > frameSeconds) deadline_ = now;
  return deadline_;
}

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SleepUntilMonotonic(double t) {
  if (!(t > MonotonicSeconds())) return;
#if defined(__linux__)
  timespec ts{};
  double whole = std::floor(t);
  ts.tv_sec = static_cast<time_t>(whole);
  ts.tv_nsec = static_cast<long>((t - whole) * 1e9);
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  // An absolute deadline: a signal that interrupts the sleep does not stretch it.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
#else
  std::this_thread::sleep_for(std::chrono::duration<double>(t - MonotonicSeconds()));
#endif
}

double LocalSecondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace hk
