/*
 * Plays a script through the program on a headless backend and notes the taxi's place at each
 * paced frame of a level's first flight. A relay between program and backend does the noting: a
 * poll tells levels_ which level is open, and paceFrame adds a place to that level's list. The
 * relay reads the game through pointers, so watch has to come before the program's first poll.
 */
#include "practice/ghost.hpp"

#include <memory>

#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "platform/backend/backend_relay.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/services.hpp"
#include "practice/level_splits.hpp"
#include "program/dispatcher.hpp"
#include "scores/high_scores.hpp"

namespace hk {

namespace {

bool InRange(int level) {
  return level >= 1 && level <= GhostTrack::Levels;
}

// Follows the levels poll by poll and takes the taxi's place at every frame of play.
class GhostRecorder : public BackendRelay {
 public:
  GhostRecorder(Backend& inner, GhostTrack& track) : BackendRelay(inner), track_(track) {}

  void watch(const GameState& g, const ScreenId& running) {
    g_ = &g;
    running_ = &running;
  }

  InputItem pollInput() override {
    const InputItem item = inner().pollInput();
    if (item.kind == InputItem::End) return item;
    // The flag is settled only when the level number changes. Asked again in mid-flight,
    // frames(level) would already be above 0 and recording would stop after the first frames.
    const int before = levels_.level();
    levels_.poll(*running_, *g_);
    const int level = levels_.level();
    // Only the first flight of each level is kept.
    if (level != before) recording_ = InRange(level) && track_.frames(level) == 0;
    return item;
  }

  void paceFrame(double seconds) override {
    levels_.framePlayed();
    if (recording_) {
      track_.add(levels_.level(), {g_->taxiX, g_->taxiY, static_cast<std::uint8_t>(g_->facing)});
    }
    inner().paceFrame(seconds);
  }

 private:
  GhostTrack& track_;
  LevelSplits levels_;
  const GameState* g_ = nullptr;
  const ScreenId* running_ = nullptr;
  bool recording_ = false;
};

}  // namespace

const GhostPlace* GhostTrack::at(int level, long frame) const {
  if (!InRange(level) || frame < 0) return nullptr;
  const std::vector<GhostPlace>& places = levels_[static_cast<std::size_t>(level)];
  // With 100 places kept, frame 99 gives the last one and frame 100 gives nullptr. The pointer
  // holds only until the next add to that level, since push_back may move the places.
  return frame < static_cast<long>(places.size()) ? &places[static_cast<std::size_t>(frame)]
                                                  : nullptr;
}

long GhostTrack::frames(int level) const {
  return InRange(level) ? static_cast<long>(levels_[static_cast<std::size_t>(level)].size()) : 0;
}

void GhostTrack::add(int level, const GhostPlace& place) {
  if (InRange(level)) levels_[static_cast<std::size_t>(level)].push_back(place);
}

GhostTrack RecordGhost(const Script& script, const std::string& scores) {
  GhostTrack track;
  HeadlessBackend headless(script);
  GhostRecorder recorder(headless, track);
  MemoryFiles files;
  if (!scores.empty()) files.Put(HighScoreFileName, scores);
  auto services = std::make_unique<Services>(recorder, files);
  auto g = std::make_unique<GameState>();
  ScreenId running = ScreenId::ProgramStart;
  recorder.watch(*g, running);
  try {
    // `running` is the variable the recorder watches, so each poll sees the screen then running.
    runProgram(*g, *services, ScreenId::ProgramStart, &running);
  } catch (const ErrorReport&) {
    // What was flown before the report stays.
  }
  return track;
}

}  // namespace hk
