#include "input/script_player.hpp"

#include <utility>

namespace hk {

ScriptPlayer::ScriptPlayer(Script script)
    : script_(std::move(script)),
      next_(script_.items.cbegin()),
      nextClock_(script_.clocks.cbegin()),
      nextText_(script_.text.cbegin()) {
  // Clock lines before the first poll apply from the start.
  applyClockLines();
}

void ScriptPlayer::applyClockLines() {
  for (; next_ != script_.items.cend(); ++next_) {
    if (next_->kind == ScriptItem::Clock) {
      clock_ = *nextClock_++;
    } else if (next_->count != 0) {
      break;
    }
  }
}

InputItem ScriptPlayer::next() {
  if (next_ == script_.items.cend()) return {InputItem::End, 0, 0};
  const ScriptItem& item = *next_;
  InputItem result;
  if (item.kind == ScriptItem::Text) {
    const auto c = static_cast<std::uint8_t>(*nextText_++);
    result = {InputItem::Key, c, 0};
  } else if (item.kind == ScriptItem::Key) {
    result = {InputItem::Key, item.character, item.scan};
  } else {
    result = {InputItem::Idle, 0, 0};
  }
  if (++usedOfItem_ >= item.count) {
    usedOfItem_ = 0;
    ++next_;
    // A clock line takes effect as soon as the poll before it has been taken.
    applyClockLines();
  }
  return result;
}

}  // namespace hk
