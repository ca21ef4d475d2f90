#pragma once
// What a session says outside the picture, in the player's language, as UTF-8: a level's time
// against the best kept, and what a practice run's name entry keeps.
#include <string>

#include "platform/text/catalogue.hpp"
#include "practice/level_splits.hpp"

namespace hk {

// "Rata 3: 1793 ruutua, paras 1750 (+43)": the level's frames against the best before it (0:
// none was kept).
std::string SplitNews(const Catalogue& catalogue, const LevelSplit& split, long bestBefore);
// A practice run's name entry keeps no name.
std::string PracticeNameNews(const Catalogue& catalogue);

}  // namespace hk
