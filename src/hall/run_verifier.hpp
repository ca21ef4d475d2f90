#pragma once
// What a script proves: its first game, played by the game itself. A run is the first game a
// script plays from the program's start with the shipped taxi.top, from the main menu's
// "Aloita peli" (at whatever level a password set) to its game over or completion. The
// script is cut at the first poll after that end and written again from the polls the game
// took, so that comments, blank lines, `idle 0`, clock lines the game never read and idles a
// key wait passed over do not make another run; its SHA-256 names the run.
#include <cstdint>
#include <string>
#include <string_view>

namespace hk {

struct RunLimits {
  // Polls after the menu choice (and, apart, before it) that a run may take.
  std::uint64_t maxFrames = 5000000;
  // Polls of every kind: idles that key waits pass over cost little but are not frames.
  std::uint64_t maxPolls = 40000000;
  // Wall-clock time of one replay.
  double seconds = 60;
};

enum class RunVerdict {
  Verified,     // a whole first game
  Malformed,    // the script does not parse (or holds what a recording cannot)
  NoWholeGame,  // it ends, is quit, or runs past the limit before its first game ends
  TooSlow,      // the replay ran out of time
  Failed,       // the game stopped with an error report
};

struct RunOutcome {
  RunVerdict verdict = RunVerdict::Failed;
  std::string message;          // why it is not a run
  float score = 0;              // the money the game would enter into taxi.top at the game's end
  int level = 0;                // the level reached; 26 for a completed game
  int start = 0;                // the level the game started at
  std::uint64_t frames = 0;     // polls after the menu choice up to the end
  std::uint64_t lastFrame = 0;  // polls of the cut script: its last frame in the viewer
  bool practice = false;        // the first line says it is a practice run
  std::string script;           // the cut script
  std::string sha256;           // of the cut script
};

// Whether a script's first line says it comes from a practice session.
bool IsPracticeRecording(std::string_view scriptText);

// Plays the script headless from the program's start with a taxi.top of its own in memory, as
// the game ships it; any number of runs may be verified at once on threads.
RunOutcome VerifyRun(std::string_view scriptText, const RunLimits& limits = {});

}  // namespace hk
