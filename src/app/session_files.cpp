#include "app/session_files.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include "inspect/dumps.hpp"
#include "platform/text/printable_text.hpp"
#include "scores/high_scores.hpp"

namespace hk {

namespace {

// The bytes of a small file of the working folder; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

SessionSetup SessionStart::setup(PresentationExtras* extras, BestSplits* best) const {
  SessionSetup s;
  s.practice = practice;
  s.ghost = ghost.get();
  s.extras = extras;
  s.best = best;
  return s;
}

bool PrepareSession(const Options& options, SessionStart& start, std::string& error) {
  if (!options.playFile.empty()) {
    Script script;
    if (!LoadScriptFile(options.playFile, script, error)) return false;
    if (options.takeOver >= 0) {
      start.first = SessionInput::FromScript(script, options.takeOver);
    } else {
      start.paced = std::move(script);
    }
  }
  // A practice run and the ghost's run both start from the table as it stands now.
  const std::string scores = ReadSmallFile(HighScoreFileName).value_or(std::string());
  start.practice = options.practice;
  if (options.practice) start.practiceScores = scores;
  if (!options.ghostFile.empty()) {
    Script script;
    if (!LoadScriptFile(options.ghostFile, script, error)) return false;
    start.ghost = std::make_unique<GhostTrack>(RecordGhost(script, scores));
  }
  return true;
}

BestSplits ReadBestSplits() {
  return BestSplits::FromText(ReadSmallFile(BestSplitsFileName).value_or(std::string()));
}

bool SaveBestSplits(const BestSplits& best) {
  return WriteDumpText(BestSplitsFileName, best.text());
}

bool WriteSplits(const Options& options, const LevelSplits& splits) {
  std::string why;
  if (options.splitsFile.empty() ||
      WriteDumpText(options.splitsFile, SplitsJson(splits.splits()), &why)) {
    return true;
  }
  std::cerr << "holvikiituri: cannot write " << PrintableText(options.splitsFile) << ": "
            << PrintableText(why) << "\n";
  return false;
}

}  // namespace hk
