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

  // The next poll's item; End once the script is used up, and ever after.
  InputItem next();
  // The clock of the last clock line applied (0 before any).
  double clock() const { return clock_; }

 private:
  void applyClockLines();
  Script script_;
  std::size_t next_ = 0;       // the item of the next poll
  std::size_t nextClock_ = 0;  // the clock of the next clock item
  std::size_t nextText_ = 0;   // the character of the next text poll
  std::uint32_t usedOfItem_ = 0;
  double clock_ = 0;
};

}  // namespace hk
