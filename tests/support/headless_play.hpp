#pragma once
// Playing the whole program headless, in-process, the way `holvikiituri --headless --play` does:
// an input script (or any backend) through runProgram, optionally in a fresh scratch folder
// seeded with files and with a write limit on the file layer. What the run ends with comes
// back: the screen, the state, the waiting screen, the frame and present counts, the error
// report that stopped it, and the folder's files. A run may keep its files in memory instead,
// which touches no folder, so that such runs can go on at once on threads. The replay and
// end-to-end tests, the fault tests, the throughput benchmark, the autopilot and the soak run all
// play through here.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "input/script.hpp"
#include "platform/backend/backend.hpp"
#include "platform/surface/screen.hpp"

namespace hk {
struct Services;
class MemoryFiles;
}  // namespace hk

namespace hk::test {

// The source folder: HK_SOURCE_DIR when it is set, otherwise the folder the build was
// configured from.
std::filesystem::path SourceDir();
// A file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The bytes of the shipped high-score file, data/taxi.top.
std::string ShippedScores();

struct SeedFile {
  std::string name;   // a plain name inside the run's folder
  std::string bytes;  // exactly these bytes
};

struct PlaySetup {
  // A fresh scratch folder for the run, removed afterwards; otherwise the run plays in the
  // working directory as it stands.
  bool scratch = true;
  // The run's files in memory (MemoryFiles), not in a folder: no folder is made or entered,
  // and the seed files and the files read back are those in memory.
  bool inMemory = false;
  // Written into the run's folder before the run, replacing what is there.
  std::vector<SeedFile> files;
  // The file layer's write limit in bytes (SequentialFile::SetWriteLimitForTesting); -1: none.
  long writeLimit = -1;
  // Read back every entry of the run's folder after the run into PlayResult::files.
  bool readFiles = false;
  // Called with the fresh services before the program starts (a catalogue, for one); may be
  // empty.
  std::function<void(Services&)> prepare;
};

// The error report that stopped a run.
struct ErrorStop {
  int number = 0;
  std::string text;
};

struct PlayResult {
  // Nothing was run: the script did not parse or a seed file could not be written.
  std::string problem;
  // The report that stopped the program, if one did.
  std::optional<ErrorStop> error;
  // The screen that was running when the input ended, or EndProgram when the program ended
  // its own way; Stopped when an error report stopped it or nothing ran.
  ScreenId waiting = ScreenId::Stopped;
  std::uint64_t frames = 0;    // frames of play: calls of the backend's frame pacing
  std::uint64_t presents = 0;  // calls of the backend's present
  // The folder's entries after the run by name (with readFiles): a file's bytes, "" otherwise.
  std::map<std::string, std::string> files;

  const GameState& state() const { return *state_; }
  const Screen& screen() const;

  // Internals of the run, kept so that the screen need not be copied.
  std::unique_ptr<GameState> state_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<MemoryFiles> memory_;  // the files of a run in memory
  std::unique_ptr<Services> services_;

  PlayResult();
  PlayResult(PlayResult&&) noexcept;
  PlayResult& operator=(PlayResult&&) noexcept;
  ~PlayResult();
};

// Plays a parsed script through the whole program on the headless backend.
PlayResult PlayScript(Script script, const PlaySetup& setup = {});
// Parses the text as an input script and plays it; a parse error is the result's problem.
PlayResult PlayScriptText(std::string_view text, const PlaySetup& setup = {});
// Plays the whole program on any backend, with the state `g` (fresh, or as the caller wants the
// program to find it), which the backend may watch while it runs. The result's services still
// refer to the backend: it must outlive the result.
PlayResult PlayProgram(Backend& backend, std::unique_ptr<GameState> g, const PlaySetup& setup = {});

}  // namespace hk::test
