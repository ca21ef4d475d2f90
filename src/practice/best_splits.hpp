#pragma once
// The best time kept for each level (its fewest frames, the intro included), kept beside the
// scores as text, one "LEVEL FRAMES" line a level.
#include <array>
#include <string>
#include <string_view>

namespace hk {

// Its name in the data folder and in the browser's storage.
inline constexpr char BestSplitsFileName[] = "taxi.splits";

class BestSplits {
 public:
  static constexpr int Levels = 25;

  // Reads the kept text; lines that are not "LEVEL FRAMES" of a level are passed over.
  static BestSplits FromText(std::string_view text);
  std::string text() const;

  // The best frames of `level`, 0 when none is kept.
  long best(int level) const;
  // A level flown to its exit in `frames`: kept when it is the best. Returns the best before.
  long offer(int level, long frames);

 private:
  std::array<long, Levels + 1> frames_{};
};

}  // namespace hk
