#pragma once
// The program's exit statuses.
namespace hk {

constexpr int ExitDone = 0;         // the game ended its own way, or the input was used up
constexpr int ExitErrorReport = 1;  // an error report stopped the game
constexpr int ExitUsage = 2;        // a bad command line or input script

}  // namespace hk
