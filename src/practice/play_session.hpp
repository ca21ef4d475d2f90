#pragma once
// A session of play in front of the live backend: the program from its start, the input kept
// so far replayed first at full speed (a take-over's polls of a script), or a whole script at
// the game's pace, then the live input, all of it kept. A rewind plays the program again from
// its start to a few seconds before, at full speed. A practice run keeps the game's files in
// memory: every run starts from the same taxi.top, and none of its entries is kept.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/services.hpp"
#include "practice/session_backend.hpp"
#include "practice/session_input.hpp"
#include "program/dispatcher.hpp"

namespace hk {

class PlaySession {
 public:
  // `practiceScores`: for a practice run, the bytes of taxi.top that each run starts from
  // (empty: no such file).
  // `first` is replayed at full speed, then `paced` at the game's pace, on the first run.
  PlaySession(Backend& live, SessionInput first, std::optional<Script> paced, SessionSetup setup,
              std::optional<std::string> practiceScores);

  // Runs the program until it ends its own way or the live input ends; throws the error report
  // that stops it.
  ProgramEnd run();

  // The services and state of the run that goes on or ended last.
  Services& services() { return *services_; }
  const GameState& state() const { return *g_; }
  const SessionInput& input() const { return input_; }
  const LevelSplits& splits() const { return backend_.splits(); }
  // Everything kept, as an input script; a practice run's says so in its first line.
  std::string recording() const;

 private:
  SessionInput input_;
  std::optional<Script> paced_;
  bool practice_;
  std::optional<std::string> scores_;
  std::function<void(Services&)> servicesMade_;
  MemoryFiles files_;
  SessionBackend backend_;
  std::unique_ptr<GameState> g_;
  std::unique_ptr<Services> services_;
  ScreenId running_ = ScreenId::ProgramStart;
};

}  // namespace hk
