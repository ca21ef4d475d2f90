#include "input/script_player.hpp"

#include <utility>

namespace hk {

ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)) {
  // Clock lines before the first poll apply from the start.
  applyClockLines();
}

void ScriptPlayer::applyClockLines() {
  while (next_ < script_.items.size()) {
    const ScriptItem& item = script_.items[next_];
    if (item.kind == ScriptItem::Clock) {
      clock_ = script_.clocks[nextClock_++];
    } else if (item.count != 0) {
      break;
    }
    ++next_;
  }
}

InputItem ScriptPlayer::next() {
  if (next_ >= script_.items.size()) return {InputItem::End, 0, 0};
  const ScriptItem& item = script_.items[next_];
  InputItem result;
  if (item.kind == ScriptItem::Text) {
    const auto c = static_cast<std::uint8_t>(script_.text[nextText_++]);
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
