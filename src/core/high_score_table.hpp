#pragma once
// The high-score table: three names with their scores, best first, as taxi.top holds them.
#include <array>

#include "platform/text/fixed_text.hpp"

namespace hk {

using PlayerName = FixedText<255>;

struct HighScoreEntry {
  PlayerName name;
  float score = 0;
};

struct HighScoreTable {
  std::array<HighScoreEntry, 3> entries{};
};

}  // namespace hk
