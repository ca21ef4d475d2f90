#pragma once
// Temporary files left behind by killed copies of the game.
#include <string>

namespace hk {

// Earlier versions named their temporary files "<name>.tmp<pid>-<n>", and a copy killed while
// saving left its file behind; the outputs of a run (output_file.hpp) name theirs so still.
// Those beside `target` whose process no longer runs are removed.
void RemoveStaleTemporaries(const std::string& target);

}  // namespace hk
