#pragma once
// What a session in a window or a page starts from, read from the files the command line
// names: the script replayed first (--play, or its first --take-over N polls at full speed),
// the ghost's track (--ghost, played once beforehand), a practice run's own copy of taxi.top;
// and the files it keeps: the best splits beside taxi.top, the splits of --splits.
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "platform/backend/presentation_extras.hpp"
#include "practice/best_splits.hpp"
#include "practice/ghost.hpp"
#include "practice/level_splits.hpp"
#include "practice/session_backend.hpp"
#include "practice/session_input.hpp"

namespace hk {

struct SessionStart {
  SessionInput first;           // --take-over N: the first N polls of --play, at full speed
  std::optional<Script> paced;  // --play alone: the whole script at the game's pace
  bool practice = false;
  std::optional<std::string> practiceScores;  // a practice run: taxi.top's bytes at the start
  std::unique_ptr<GhostTrack> ghost;

  // The session's setup, showing what it shows in `extras` and offering its levels to `best`.
  SessionSetup setup(PresentationExtras* extras, BestSplits* best) const;
};

// Reads what the options name; false with the message in `error` when a script cannot be
// read.
bool PrepareSession(const Options& options, SessionStart& start, std::string& error);

// The best splits kept in the working folder (none when there are none), and keeping them.
BestSplits ReadBestSplits();
bool SaveBestSplits(const BestSplits& best);

// Writes --splits when it was given; false, said on stderr, when it cannot be written.
bool WriteSplits(const Options& options, const LevelSplits& splits);

}  // namespace hk
