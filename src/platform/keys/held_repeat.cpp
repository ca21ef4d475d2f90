/*
 * Holds a single id with the time of its next repeat; callers bring the clock, and a new press
 * replaces the id.
 */
#include "platform/keys/held_repeat.hpp"

namespace hk {

void HeldRepeat::Press(std::uint32_t id, double now, bool repeats) {
  if (!repeats) {
    held_.reset();
    return;
  }
  held_ = id;
  next_ = now + FirstRepeatSeconds;
}

void HeldRepeat::Release(std::uint32_t id) {
  if (held_ == id) held_.reset();
}

std::optional<std::uint32_t> HeldRepeat::Repeat(double now) {
  if (!held_ || now < next_) return std::nullopt;
  next_ += RepeatSeconds;
  // After a late call the schedule restarts from now instead of catching up.
  if (next_ <= now) next_ = now + RepeatSeconds;
  return held_;
}

std::optional<double> HeldRepeat::NextRepeat() const {
  if (!held_) return std::nullopt;
  return next_;
}

}  // namespace hk
