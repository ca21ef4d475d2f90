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
  ReplayBackend(Backend& live, Script script) : BackendRelay(live), script_(std::move(script)) {}

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;

  bool replaying() const { return script_.has_value(); }

 private:
  std::optional<ScriptPlayer> script_;
};

}  // namespace hk
