// Frames per second of whole-program replays: input scripts played headless, in-process, through
// the harness of tests/support (the headless backend and runProgram), exactly as the program
// plays them. A frame
// is one pass of the frame loop (one call of the backend's frame pacing).
//
// Scripts: tests/replays/*.script when that folder holds any, otherwise the end-to-end scripts
// (those without set-up lines, which need files this runner does not make), and always a long
// synthetic flight. Each run happens in a scratch folder with a fresh copy of data/taxi.top.
//
// The source folder comes from HK_SOURCE_DIR, else from where this file was compiled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "input/script.hpp"
#include "levels/passwords.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

using hk::test::ReadFile;
using hk::test::SourceDir;

struct Replay {
  std::string name;
  hk::Script script;
};

// A game started from the menu and flown on level 1 for `frames` frames without touching
// anything: a lift step every 100 frames holds the height (it starts half-way through the
// swing, so the swings cancel), and side steps right, left, left, right hold the place.
std::string LongFlightScript(int frames) {
  std::string text = "idle 2\nkey space\nidle 2\nkey space\nidle 50\n";
  const char* side[4] = {"right", "left", "left", "right"};
  int done = 50;
  for (int cycle = 0; done < frames; ++cycle) {
    text += "key up\nidle 49\nkey ";
    text += side[cycle % 4];
    text += "\nidle 49\n";
    done += 100;
  }
  return text;
}

// A game started at `level` through the password screen and flown for about `frames` frames of
// play with the same steps as above, plus the gear down and up again once a cycle: the space
// that follows a crash (or a game over) is what carries on into the next flight, so the run
// keeps flying through crashes, game overs and new games from the menu; Enter ends a name entry.
std::string LevelFlightScript(int level, int frames) {
  std::string text = "key up 2\nkey space\ntext ";
  text += hk::passwordForLevel(static_cast<float>(level)).value_or("");
  text += "\nkey enter\nkey up 3\nkey space\nidle 1\nkey space\nidle 50\n";
  const char* side[4] = {"right", "left", "left", "right"};
  int done = 50;
  for (int cycle = 0; done < frames; ++cycle) {
    text += "key up\nidle 24\nkey ";
    text += side[cycle % 4];
    text += "\nidle 23\nkey space 2\nkey enter\nidle 48\n";
    done += 100;
  }
  return text;
}

std::vector<Replay> LoadScripts(const fs::path& folder, bool skipSetUp) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".script") {
      paths.push_back(entry.path());
    }
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Replay> replays;
  for (const fs::path& p : paths) {
    const std::string text = ReadFile(p);
    if (skipSetUp && text.find("#! setup") != std::string::npos) continue;
    Replay r{p.stem().string(), {}};
    std::string error;
    if (!hk::ParseScript(text, r.script, error)) {
      std::cerr << p << ": " << error << "\n";
      continue;
    }
    replays.push_back(std::move(r));
  }
  return replays;
}

std::vector<Replay> Corpus() {
  std::vector<Replay> replays = LoadScripts(SourceDir() / "tests/replays", false);
  if (replays.empty()) replays = LoadScripts(SourceDir() / "tests/e2e/scripts", true);
  return replays;
}

// The scratch folder that the replays run in, removed again afterwards; every run starts from
// the shipped high-score file.
class ScratchDir {
 public:
  // Plays one script through the whole program; returns the frames of play it took. A script
  // that ends in an error report has still played its frames.
  std::uint64_t play(const hk::Script& script) const {
    const hk::test::PlayResult run = hk::test::PlayScript(script, setup_);
    benchmark::DoNotOptimize(run.state().taxiY);
    return run.frames;
  }

 private:
  static hk::test::PlaySetup InFolder() {
    hk::test::PlaySetup setup;
    setup.scratch = false;
    setup.files = {{hk::HighScoreFileName, hk::test::ShippedScores()}};
    return setup;
  }
  // The shipped file is read before the folder becomes the working directory.
  hk::test::PlaySetup setup_ = InFolder();
  hk::test::ScratchFolder folder_;
};

void Report(benchmark::State& state, std::uint64_t frames, std::uint64_t runs) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames/run"] =
      runs ? static_cast<double>(frames) / static_cast<double>(runs) : 0.0;
}

void BM_ReplayCorpus(benchmark::State& state) {
  const std::vector<Replay> replays = Corpus();
  if (replays.empty()) {
    state.SkipWithError("no scripts found; set HK_SOURCE_DIR");
    return;
  }
  ScratchDir scratch;
  std::uint64_t frames = 0, runs = 0;
  for (auto _ : state) {
    for (const Replay& r : replays) {
      frames += scratch.play(r.script);
      ++runs;
    }
  }
  state.SetLabel(std::to_string(replays.size()) + " scripts");
  Report(state, frames, runs);
}
BENCHMARK(BM_ReplayCorpus)->Unit(benchmark::kMillisecond);

void BM_ReplayLongFlight(benchmark::State& state) {
  hk::Script script;
  std::string error;
  if (!hk::ParseScript(LongFlightScript(static_cast<int>(state.range(0))), script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ScratchDir scratch;
  std::uint64_t frames = 0, runs = 0;
  for (auto _ : state) {
    frames += scratch.play(script);
    ++runs;
  }
  Report(state, frames, runs);
}
BENCHMARK(BM_ReplayLongFlight)->Arg(100000)->Unit(benchmark::kMillisecond);

// Flights on every level, hazards, crashes and game overs included.
void BM_ReplayLevelFlight(benchmark::State& state) {
  hk::Script script;
  std::string error;
  if (!hk::ParseScript(LevelFlightScript(static_cast<int>(state.range(0)), 20000), script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ScratchDir scratch;
  std::uint64_t frames = 0, runs = 0;
  for (auto _ : state) {
    frames += scratch.play(script);
    ++runs;
  }
  Report(state, frames, runs);
}
BENCHMARK(BM_ReplayLevelFlight)->DenseRange(1, 25)->Unit(benchmark::kMillisecond);

// The flights of all 25 levels one after the other: one figure for the whole game.
void BM_ReplayAllLevels(benchmark::State& state) {
  std::vector<hk::Script> scripts(25);
  for (int level = 1; level <= 25; ++level) {
    std::string error;
    if (!hk::ParseScript(LevelFlightScript(level, 20000), scripts[level - 1], error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  ScratchDir scratch;
  std::uint64_t frames = 0, runs = 0;
  for (auto _ : state) {
    for (const hk::Script& script : scripts) {
      frames += scratch.play(script);
      ++runs;
    }
  }
  Report(state, frames, runs);
}
BENCHMARK(BM_ReplayAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace
