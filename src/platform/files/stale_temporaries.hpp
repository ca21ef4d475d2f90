#pragma once
// Temporary files left behind by earlier versions of the game.
#include <string>

namespace hk {

// Earlier versions named their temporary files "<name>.tmp<pid>-<n>", and a copy killed while
// saving left its file behind. Those beside `target` whose process no longer runs are removed.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace hk
