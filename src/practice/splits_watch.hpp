#pragma once
// The splits of a run that nothing else follows (a headless one): every poll that finds input
// and every frame of play, as the backend below gives them, go to a LevelSplits.
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/backend/backend_relay.hpp"
#include "practice/level_splits.hpp"

namespace hk {

class SplitsWatch : public BackendRelay {
 public:
  SplitsWatch(Backend& inner, const GameState& g, const ScreenId& running)
      : BackendRelay(inner), g_(g), running_(running) {}

  InputItem pollInput() override {
    const InputItem item = inner().pollInput();
    if (item.kind != InputItem::End) splits_.poll(running_, g_);
    return item;
  }
  void paceFrame(double seconds) override {
    splits_.framePlayed();
    inner().paceFrame(seconds);
  }

  // The run has ended: the level being played ends with it.
  const LevelSplits& end() {
    splits_.end(g_);
    return splits_;
  }

 private:
  const GameState& g_;
  const ScreenId& running_;
  LevelSplits splits_;
};

}  // namespace hk
