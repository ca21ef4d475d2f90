#pragma once
// Plays a parsed script poll by poll: each poll takes one idle or key of it, and a clock line
// takes effect as soon as the poll before it has been taken.
#include <cstdint>

#include "input/script.hpp"
#include "platform/backend/backend.hpp"

namespace hk {

class ScriptPlayer {
 public:
  explicit ScriptPlayer(Script script);
  // The player walks its script with iterators, which a copy would leave in the original; a
  // move keeps them, since moving a deque moves its blocks.
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;
  ScriptPlayer(ScriptPlayer&&) = default;
  ScriptPlayer& operator=(ScriptPlayer&&) = default;

  // The next poll's item; End once the script is used up, and ever after.
  InputItem next();
  // The clock of the last clock line applied (0 before any).
  double clock() const { return clock_; }

 private:
  void applyClockLines();
  Script script_;
  // Iterators rather than indices: a poll is taken in every frame, and stepping an iterator
  // through a deque costs less than finding an element by its index.
  std::deque<ScriptItem>::const_iterator next_;   // the item of the next poll
  std::deque<double>::const_iterator nextClock_;  // the clock of the next clock item
  std::deque<char>::const_iterator nextText_;     // the character of the next text poll
  std::uint32_t usedOfItem_ = 0;
  double clock_ = 0;
};

}  // namespace hk
