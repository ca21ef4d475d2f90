// The start-up time of the game as a whole process: a headless run of a one-line script, from
// the start of the process to its exit, loader and all. The game is HK_GAME when that is set
// (so that two builds can be timed side by side), else the program of this build.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

extern char** environ;

namespace {

std::string GamePath() {
  const char* game = std::getenv("HK_GAME");
  return game != nullptr && *game != '\0' ? game : HK_GAME_PATH;
}

void BM_HeadlessStartup(benchmark::State& state) {
  hk::test::ScratchFolder folder;
  std::filesystem::copy_file(hk::test::SourceDir() / "data/taxi.top", "taxi.top");
  std::ofstream("one.script") << "idle 1\n";
  const std::string game = GamePath();
  char* argv[] = {const_cast<char*>(game.c_str()), const_cast<char*>("--headless"),
                  const_cast<char*>("--play"), const_cast<char*>("one.script"), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError(("cannot start " + game).c_str());
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError((game + " did not end with status 0").c_str());
      break;
    }
  }
  state.SetLabel(game);
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
