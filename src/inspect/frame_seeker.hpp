#pragma once
// Any frame of an input script, on demand: the frame viewer's engine.
//
// The script is played once from the program's start; on the way, at the top of every few
// hundredth frame of play (where a frame loop can be entered again: the state between two
// frames is all in the GameState, the screen, the random numbers and the input's position),
// the seeker keeps a snapshot. Bringing the program to frame N then plays from the last
// snapshot at or before N until the program asks for poll N + 1, and stops it there the way the
// end of the input does: the state is that of a run whose script ended after poll N, which is
// what --dump-frames writes (frame_dumps.hpp).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "input/script.hpp"
#include "platform/backend/backend.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/random/random_numbers.hpp"
#include "platform/surface/probe_log.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

// What a frame shows at a glance, for the viewer's jumps and its key strip.
struct FrameSummary {
  InputItem input;     // what its poll took
  ScreenId waiting;    // the screen routine at the frame's end
  std::uint8_t level;  // GameState::level
  std::uint8_t taxis;  // GameState::taxisLeft
  bool aboard;         // GameState::passengerAboard
};

class FrameSeeker {
 public:
  // Frames past this many are not kept (the dump files have six digits).
  static constexpr int MaxFrames = 999999;

  // Plays `script` through; the runs have a taxi.top of their own in memory, which holds
  // `scores` at the program's start (and at every return to an earlier point). `snapshotEvery`:
  // frames of play between two snapshots. The screens print in `catalogue`'s language.
  FrameSeeker(const Script& script, std::string scores, int snapshotEvery = 500,
              const Catalogue& catalogue = Catalogues().front());
  ~FrameSeeker();
  FrameSeeker(const FrameSeeker&) = delete;
  FrameSeeker& operator=(const FrameSeeker&) = delete;

  // The frames that exist: the polls that found input before the program stopped.
  int frames() const { return static_cast<int>(summaries_.size()); }
  // The error report that stopped the first run ("" when none); frames() counts the polls
  // before it.
  const std::string& error() const { return error_; }
  const std::vector<FrameSummary>& summaries() const { return summaries_; }
  int snapshots() const;

  // Brings the program to frame 1..frames(); returns false for a frame that does not exist.
  // Without snapshots it plays from the program's start (to measure what they save).
  bool seek(int frame, bool fromSnapshot = true);
  int frame() const { return frame_; }
  // The program at the frame last sought.
  const Screen& screen() const;
  const GameState& state() const { return *g_; }
  ScreenId waiting() const { return waiting_; }
  const ProbeLog& probes() const { return *probes_; }
  // The program at the end of the frame before (for frame 1: at its first poll), for what
  // changed.
  const GameState& previousState() const { return *previous_; }
  ScreenId previousWaiting() const { return previousWaiting_; }
  // Its picture: ScreenWidth * ScreenHeight colour indices, row by row.
  const std::uint8_t* previousPixels() const { return previousPixels_->data(); }
  // The frame's state dump as --dump-frames writes it.
  std::string frameJson() const;

 private:
  struct Snapshot;
  class Player;
  struct Run;

  // Plays from `from` (nullptr: the program's start) until poll `stopAt` + 1 is asked for (or
  // to the end with stopAt < 0, keeping snapshots and summaries on the way).
  void play(const Snapshot* from, int stopAt);
  std::string readScores() const;
  void writeScores(const std::string& bytes);

  std::vector<InputItem> polls_;
  std::vector<std::pair<int, double>> clocks_;  // (polls taken, clock from then on)
  std::string scores_;
  Catalogue catalogue_;
  MemoryFiles files_;  // the runs' taxi.top
  int snapshotEvery_;
  std::vector<FrameSummary> summaries_;
  std::vector<Snapshot> snapshots_;
  std::string error_;

  std::unique_ptr<Run> run_;  // the services of the last run
  std::unique_ptr<GameState> g_;
  std::unique_ptr<GameState> previous_;
  std::unique_ptr<std::array<std::uint8_t, ScreenWidth * ScreenHeight>> previousPixels_;
  std::unique_ptr<ProbeLog> probes_;
  ScreenId waiting_ = ScreenId::ProgramStart;
  ScreenId previousWaiting_ = ScreenId::ProgramStart;
  int frame_ = 0;
};

}  // namespace hk
