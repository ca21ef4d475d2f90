#pragma once
// "Replay, then keyboard": the inputs and clock readings of a script come first, at the game's
// pace; once the script is used up the live backend's own input takes over at that very poll.
// Everything else goes to the live backend.
#include <optional>
#include <utility>

#include "input/script_player.hpp"
#include "platform/backend/backend_relay.hpp"

namespace hk {

class ReplayBackend : public BackendRelay {
 public:
  ReplayBackend(Backend& live, Script script) : BackendRelay(live), script_(std::move(script)) {
    live.setAwaiting(Awaiting::Replay);
  }

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  // While the script plays the live backend hears that a replay runs; what the game waits for
  // reaches it when the keyboard takes over.
  void setAwaiting(Awaiting what) override;

  bool replaying() const { return script_.has_value(); }

 private:
  std::optional<ScriptPlayer> script_;
  Awaiting awaiting_ = Awaiting::Nothing;  // what the game waits for now
};

}  // namespace hk
