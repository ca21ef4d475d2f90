#include "input/replay_backend.hpp"

namespace hk {

namespace {

// A replayed key wait passes its empty polls at the pace of frames of play at full speed.
constexpr double ReplayedWaitSeconds = 0.004;

}  // namespace

InputItem ReplayBackend::pollInput() {
  if (script_) {
    const InputItem item = script_->next();
    if (item.kind != InputItem::End) {
      // The live backend still sees every poll (its window events, a close, a stop signal);
      // its keys are not the game's while the script plays.
      if (inner().pollInput().kind == InputItem::End) return {InputItem::End, 0, 0};
      return item;
    }
    // The script is used up: the live input takes over at this very poll.
    script_.reset();
    inner().setAwaiting(awaiting_);
  }
  return inner().pollInput();
}

void ReplayBackend::waitForInput() {
  if (!script_) {
    inner().waitForInput();
    return;
  }
  inner().sleepUntil(inner().now() + ReplayedWaitSeconds);
}

void ReplayBackend::setAwaiting(Awaiting what) {
  awaiting_ = what;
  inner().setAwaiting(script_ ? Awaiting::Replay : what);
}

double ReplayBackend::secondsSinceMidnight() {
  return script_ ? script_->clock() : inner().secondsSinceMidnight();
}

}  // namespace hk
