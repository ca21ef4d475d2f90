#pragma once
// "Replay, then keyboard": the inputs and clock readings of a script come first, at the game's
// pace; once the script is used up the live backend's own input takes over at that very poll.
// Everything else goes to the live backend.
#include <optional>
#include <utility>

#include "input/script_player.hpp"
#include "platform/backend.hpp"

namespace hk {

class ReplayBackend : public Backend {
 public:
  ReplayBackend(Backend& live, Script script) : live_(live), script_(std::move(script)) {}

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  double now() override { return live_.now(); }
  void sleepUntil(double t) override { live_.sleepUntil(t); }
  void present(const Screen& screen) override { live_.present(screen); }
  void playTone(double hz, double soundSeconds, double silentSeconds) override {
    live_.playTone(hz, soundSeconds, silentSeconds);
  }
  void paceFrame(double seconds) override { live_.paceFrame(seconds); }
  void setLineInput(bool on) override { live_.setLineInput(on); }

  bool replaying() const { return script_.has_value(); }

 private:
  Backend& live_;
  std::optional<ScriptPlayer> script_;
};

}  // namespace hk
