/*
 * Plays the whole program in-process on a counting backend and gathers what the run leaves behind
 * in a PlayResult. PlayScript and PlayProgram make the state and the counter and hand both to the
 * result; Run then picks where the files live: in memory, in a scratch folder or in the working
 * directory. Seed files go in first, then the services are made on the counter, the program runs,
 * and the files are read back last. The services go on referring to the backend, so the result
 * keeps both and drops the services first.
 */
#include "support/headless_play.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "backend/headless/headless_backend.hpp"
#include "platform/backend/backend_relay.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/services.hpp"
#include "program/dispatcher.hpp"
#include "support/scratch_folder.hpp"

namespace hk::test {

namespace fs = std::filesystem;

namespace {

// The headless backend, counting frames and presents.
class CountingHeadless final : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void present(const Screen&) override { ++presents; }
  void paceFrame(double) override { ++frames; }
  std::uint64_t frames = 0, presents = 0;
};

// Any backend, counting frames and presents on the way through.
class CountingForward final : public BackendRelay {
 public:
  using BackendRelay::BackendRelay;
  void present(const Screen& screen) override {
    // Counted before the call goes on, so a present that throws is still counted.
    ++presents;
    BackendRelay::present(screen);
  }
  void paceFrame(double seconds) override {
    ++frames;
    BackendRelay::paceFrame(seconds);
  }
  std::uint64_t frames = 0, presents = 0;
};

// Writes the seed files into the working directory; the name of the first that fails.
std::optional<std::string> WriteSeeds(const std::vector<SeedFile>& files) {
  for (const SeedFile& f : files) {
    std::ofstream out(f.name, std::ios::binary | std::ios::trunc);
    out << f.bytes;
    // Closing flushes the buffer, so a write that fails only at this point is still caught by the
    // test below, as is a failed open.
    out.close();
    if (!out) return f.name;
  }
  return std::nullopt;
}

std::map<std::string, std::string> ReadFolder() {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty range, and so an empty map, instead
  // of an exception.
  for (const auto& entry : fs::directory_iterator(".", ec)) {
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// Runs the program on `backend` (which `counter` counts through) with its services made.
template <typename Counter>
void RunWith(PlayResult& result, Counter& counter, const PlaySetup& setup) {
  // Set before `prepare` runs, so that `prepare` has the last word on the services.
  result.services_->file.SetWriteLimitForTesting(setup.writeLimit);
  if (setup.prepare) setup.prepare(*result.services_);
  try {
    // Assigned only on a normal return: after an error report `waiting` keeps its initial Stopped.
    // Exceptions of other types pass through to the caller.
    result.waiting = runProgram(*result.state_, *result.services_).waiting;
  } catch (const ErrorReport& report) {
    result.error = ErrorStop{report.number(), report.what()};
  }
  // Copied after the catch, so a run stopped by an error report has its counts too.
  result.frames = counter.frames;
  result.presents = counter.presents;
}

// Runs the program in the working directory.
template <typename Counter>
void RunHere(PlayResult& result, Counter& counter, const PlaySetup& setup) {
  if (std::optional<std::string> failed = WriteSeeds(setup.files)) {
    result.problem = "cannot write " + *failed;
    return;
  }
  // The services hold the whole surface; they live on the heap.
  result.services_ = std::make_unique<Services>(counter);
  RunWith(result, counter, setup);
  if (setup.readFiles) result.files = ReadFolder();
}

// Runs the program with its files in memory.
template <typename Counter>
void RunInMemory(PlayResult& result, Counter& counter, const PlaySetup& setup) {
  // Held by the result, not by this function, because the services made on it outlive the call.
  result.memory_ = std::make_unique<MemoryFiles>();
  for (const SeedFile& f : setup.files) result.memory_->Put(f.name, f.bytes);
  result.services_ = std::make_unique<Services>(counter, *result.memory_);
  RunWith(result, counter, setup);
  if (setup.readFiles) result.files = result.memory_->files();
}

template <typename Counter>
void Run(PlayResult& result, Counter& counter, const PlaySetup& setup) {
  // Tested first: a run in memory ignores `scratch`.
  if (setup.inMemory) {
    RunInMemory(result, counter, setup);
    return;
  }
  if (!setup.scratch) {
    RunHere(result, counter, setup);
    return;
  }
  // Lives until RunHere has read the files back; its destructor then restores the working
  // directory and removes the folder.
  const ScratchFolder folder;
  RunHere(result, counter, setup);
}

}  // namespace

fs::path SourceDir() {
  if (const char* env = std::getenv("HK_SOURCE_DIR"); env != nullptr && *env != '\0') return env;
  return HK_SOURCE_DIR_DEFAULT;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ShippedScores() {
  return ReadFile(SourceDir() / "data/taxi.top");
}

// These members are defined here because the header only declares Services and MemoryFiles, and
// unique_ptr needs the complete types to delete them.
PlayResult::PlayResult() = default;
PlayResult::PlayResult(PlayResult&&) noexcept = default;
PlayResult& PlayResult::operator=(PlayResult&& other) noexcept {
  // The services refer to the backend: they go first.
  services_.reset();
  problem = std::move(other.problem);
  error = std::move(other.error);
  waiting = other.waiting;
  frames = other.frames;
  presents = other.presents;
  files = std::move(other.files);
  state_ = std::move(other.state_);
  backend_ = std::move(other.backend_);
  memory_ = std::move(other.memory_);
  services_ = std::move(other.services_);
  return *this;
}
PlayResult::~PlayResult() {
  // The services refer to the backend: they go first.
  services_.reset();
}

const Screen& PlayResult::screen() const {
  static const Screen blank;
  return services_ ? services_->screen : blank;
}

PlayResult PlayScript(Script script, const PlaySetup& setup) {
  PlayResult result;
  result.state_ = std::make_unique<GameState>();
  auto backend = std::make_unique<CountingHeadless>(std::move(script));
  // Taken before the pointer is moved; the object itself stays where it is on the heap, so the
  // reference holds.
  CountingHeadless& counter = *backend;
  result.backend_ = std::move(backend);
  Run(result, counter, setup);
  return result;
}

PlayResult PlayScriptText(std::string_view text, const PlaySetup& setup) {
  Script script;
  std::string error;
  if (!ParseScript(std::string(text), script, error)) {
    PlayResult result;
    // Nothing runs, but state() dereferences this pointer, so it must be set.
    result.state_ = std::make_unique<GameState>();
    result.problem = "script: " + error;
    return result;
  }
  return PlayScript(std::move(script), setup);
}

PlayResult PlayProgram(Backend& backend, std::unique_ptr<GameState> g, const PlaySetup& setup) {
  PlayResult result;
  result.state_ = g ? std::move(g) : std::make_unique<GameState>();
  auto forward = std::make_unique<CountingForward>(backend);
  CountingForward& counter = *forward;
  result.backend_ = std::move(forward);
  Run(result, counter, setup);
  return result;
}

}  // namespace hk::test
