// Frames per second of the replay corpus played in-process, for comparing builds: every script
// of a folder (by default tests/replays) played headless through the whole program, each in a
// scratch folder with a fresh copy of data/taxi.top, in rounds; the first round only warms up.
// The native build and the node build (scripts/web figures) print the same line for the same
// work.
//   corpus_throughput [SOURCE_DIR [ROUNDS]]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "input/script.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/services.hpp"
#include "program/dispatcher.hpp"

namespace {

namespace fs = std::filesystem;

// The headless backend, counting the frames of play.
class CountingBackend : public hk::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void paceFrame(double) override { ++frames; }
  std::uint64_t frames = 0;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 4;
  const fs::path scores = fs::absolute(source / "data" / "taxi.top");

  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(source / "tests" / "replays")) {
    if (entry.path().extension() == ".script") paths.push_back(entry.path());
  }
  std::vector<hk::Script> scripts;
  for (const fs::path& p : paths) {
    hk::Script script;
    std::string error;
    if (!hk::ParseScript(ReadFile(p), script, error)) {
      std::fprintf(stderr, "%s: %s\n", p.c_str(), error.c_str());
      return 2;
    }
    scripts.push_back(std::move(script));
  }

  std::string folder = (fs::temp_directory_path() / "hk_corpus_XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) return 1;
  std::uint64_t frames = 0;
  double seconds = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const hk::Script& script : scripts) {
      fs::copy_file(scores, "taxi.top", fs::copy_options::overwrite_existing);
      const auto start = std::chrono::steady_clock::now();
      CountingBackend backend(script);
      auto services = std::make_unique<hk::Services>(backend);
      auto g = std::make_unique<hk::GameState>();
      try {
        hk::runProgram(*g, *services);
      } catch (const hk::ErrorReport& report) {
        std::fprintf(stderr, "%s\n", report.what());
        return 1;
      }
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      if (round > 0) {
        frames += backend.frames;
        seconds += took.count();
      }
    }
  }
  fs::remove_all(folder);
  std::printf("%zu scripts, %d rounds: %llu frames in %.3f s, %.0f frames/s\n", scripts.size(),
              rounds - 1, static_cast<unsigned long long>(frames), seconds,
              static_cast<double>(frames) / seconds);
  return 0;
}
