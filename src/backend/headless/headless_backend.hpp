#pragma once
// The headless backend: the input of a script, virtual time; no window, no sound, no pacing.
#include <utility>

#include "input/script_player.hpp"
#include "platform/backend/backend.hpp"
#include "platform/backend/stop_signal.hpp"

namespace hk {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Script script) : script_(std::move(script)) {}
  // A stop signal ends the input where it stands, as the window's close button does.
  InputItem pollInput() override {
    if (StopSignalled()) return {InputItem::End, 0, 0};
    return script_.next();
  }
  void waitForInput() override {}
  double secondsSinceMidnight() override { return script_.clock(); }
  double now() override { return time_; }
  void sleepUntil(double t) override;
  void present(const Screen&) override {}
  void playTone(double, double, double) override {}
  void paceFrame(double) override {}
  void setAwaiting(Awaiting) override {}

 private:
  ScriptPlayer script_;
  double time_ = 0;
};

}  // namespace hk
