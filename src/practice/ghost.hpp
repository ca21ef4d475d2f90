#pragma once
// A ghost: where the taxi of another run stood at every frame of play of each level, counted
// from the level's start, found by playing that run's script once headless beforehand.
#include <array>
#include <string>
#include <vector>

#include "input/script.hpp"

namespace hk {

struct GhostPlace {
  float x = 0, y = 0;  // taxiX, taxiY
  std::uint8_t facing = 1;
};

class GhostTrack {
 public:
  // The levels a ghost is kept for.
  static constexpr int Levels = 25;

  // The place at frame `frame` (from 0) of the play of `level`; nullptr where the ghost's run
  // had left the level by then or never flew it.
  const GhostPlace* at(int level, long frame) const;
  // Frames kept for `level`.
  long frames(int level) const;
  // The next frame of `level`, while that level is played the first time.
  void add(int level, const GhostPlace& place);

 private:
  std::array<std::vector<GhostPlace>, Levels + 1> levels_;
};

// Plays `script` headless with `scores` as its taxi.top (none when empty) and keeps its taxi's
// place at every frame of play, for each level the first time it is played. A run stopped by
// an error report keeps what it flew before.
GhostTrack RecordGhost(const Script& script, const std::string& scores);

}  // namespace hk
