#pragma once
// The game's one rule for a held key, controller button or touch control, the same in every
// front end whatever the desktop's or the browser's own key repeat is set to: its key event once
// when it goes down, again FirstRepeatSeconds later, then every RepeatSeconds while it is held,
// as long as it is the one pressed last (as on a keyboard, where a new key takes the repeat
// over). Plain code over ids and times in seconds, so that it can be tested without a device.
#include <cstdint>
#include <optional>

namespace hk {

constexpr double FirstRepeatSeconds = 0.5;
constexpr double RepeatSeconds = 1.0 / 30.0;

class HeldRepeat {
 public:
  // `id` went down at `now`: it repeats from now on (or `repeats` false: a press that takes the
  // repeat away from the one before, but does not repeat itself).
  void Press(std::uint32_t id, double now, bool repeats = true);
  // `id` went up; if it was repeating, nothing repeats any more.
  void Release(std::uint32_t id);
  // Everything is let go (the focus went elsewhere, the device is gone).
  void ReleaseAll() { held_.reset(); }

  // The id whose repeat is due at `now`, if any (at most one a call: a late call does not
  // bring a burst of them).
  std::optional<std::uint32_t> Repeat(double now);
  // When the next repeat is due, if one is held.
  std::optional<double> NextRepeat() const;
  // The id that repeats, if any.
  std::optional<std::uint32_t> held() const { return held_; }

 private:
  std::optional<std::uint32_t> held_;
  double next_ = 0;
};

}  // namespace hk
