#pragma once
// The high-score file the game ships with (data/taxi.top), built into the hall: every run is
// played from it.
#include <string_view>

namespace hk {

std::string_view ShippedScores();

}  // namespace hk
