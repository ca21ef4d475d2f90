#pragma once
// What each level of a run took, followed poll by poll: the polls from the level's start (its
// intro included) to the next level's start or the game's end, the taxis lost in it and the
// money as it stands at its end; and the frames of play in the level being played, by which a
// ghost is kept and drawn.
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"

namespace hk {

struct LevelSplit {
  int level = 0;
  long frames = 0;  // polls, the intro's included
  int taxisLost = 0;
  float money = 0;
  bool finished = false;  // the next level started: the level was flown to its exit
};

class LevelSplits {
 public:
  // A poll that found input, taken while `running` runs, with the state before the poll.
  void poll(ScreenId running, const GameState& g);
  // The last poll is taken back: an empty poll before a key wait's sleep, which a recording
  // drops.
  void takeBack();
  // A frame of play is presented and paced; its number in the level, from 0.
  long framePlayed();
  // The run ends with `g`: the level being played ends here.
  void end(const GameState& g);

  // The level being played, 0 between levels, and the frames of play so far in it.
  int level() const { return open_ ? current_.level : 0; }
  long framesOfPlay() const { return framesOfPlay_; }
  // The levels ended so far, in the order they were played.
  const std::vector<LevelSplit>& splits() const { return splits_; }

 private:
  void close(const GameState& g);

  std::vector<LevelSplit> splits_;
  LevelSplit current_;
  bool open_ = false;
  int taxisAtStart_ = 0;
  long framesOfPlay_ = 0;
  ScreenId lastRunning_ = ScreenId::ProgramStart;
  bool lastCounted_ = false;  // the last poll counted into the open level
};

// The splits as a JSON array: {"level", "frames", "taxisLost", "money"} for each level played.
std::string SplitsJson(const std::vector<LevelSplit>& splits);

}  // namespace hk
