// The holvikiituri command (the launcher script) in an installed layout of its own, started
// with the environments a player's session may give it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

#if defined(HK_LAUNCHER_PATH) && defined(HK_LAUNCHER_TO_GAME) && defined(HK_LAUNCHER_TO_SHARE)

using test::WriteBytesTo;

const char MenuScript[] = "clock 1\nidle 1\n";

class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    game_ = test::GameUnderTest();
    ASSERT_TRUE(fs::exists(game_)) << game_;
    folder_.emplace(fs::temp_directory_path(), false);
  }

  // The launcher installed under `root` as bin/holvikiituri, with the game and the shipped
  // table where it looks for them.
  fs::path Install(const fs::path& root) {
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path command = bin / "holvikiituri";
    fs::copy_file(HK_LAUNCHER_PATH, command);
    fs::permissions(command, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    const fs::path game = (bin / HK_LAUNCHER_TO_GAME).lexically_normal();
    fs::create_directories(game.parent_path());
    fs::create_symlink(game_, game);
    const fs::path share = (bin / HK_LAUNCHER_TO_SHARE).lexically_normal();
    fs::create_directories(share);
    WriteBytesTo(share / "taxi.top", test::ShippedScores());
    return command;
  }

  struct Result {
    int status = -1;
    std::string err;
  };

  // Runs `command` in `start` with exactly the environment `env` (and a PATH).
  Result Run(const fs::path& command, const fs::path& start, const std::vector<std::string>& args,
             std::vector<std::string> env) {
    const fs::path errPath = folder_->path() / "launcher-err.txt";
    env.emplace_back("PATH=/usr/bin:/bin");
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(start.c_str()) != 0) ::_exit(126);
      const int null = ::open("/dev/null", O_RDWR);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      std::vector<std::string> words{command.string()};
      words.insert(words.end(), args.begin(), args.end());
      std::vector<char*> argv, envp;
      for (std::string& w : words) argv.push_back(w.data());
      for (std::string& e : env) envp.push_back(e.data());
      argv.push_back(nullptr);
      envp.push_back(nullptr);
      ::execve(command.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    Result r;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.err = test::ReadFile(errPath);
    return r;
  }

  std::string game_;
  std::optional<test::ScratchFolder> folder_;
};

// Where the high scores go for each environment: $XDG_DATA_HOME only when it is absolute,
// otherwise ~/.local/share, and a clear message (status 1, nothing made anywhere) when that
// needs a HOME that is not set, empty or relative.
TEST_F(Launcher, FindsThePlayersFolderByTheXdgRules) {
  const fs::path base = folder_->path();
  const fs::path command = Install(base / "usr");
  const std::string home = (base / "home").string();
  const std::string xdg = (base / "xdg").string();
  const struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string table;  // where taxi.top must appear; empty: the command must refuse
  } cases[] = {
      {"absolute XDG_DATA_HOME", {"HOME=" + home, "XDG_DATA_HOME=" + xdg}, xdg},
      {"XDG_DATA_HOME without HOME", {"XDG_DATA_HOME=" + xdg}, xdg},
      {"relative XDG_DATA_HOME", {"HOME=" + home, "XDG_DATA_HOME=data"}, home + "/.local/share"},
      {"empty XDG_DATA_HOME", {"HOME=" + home, "XDG_DATA_HOME="}, home + "/.local/share"},
      {"no XDG_DATA_HOME", {"HOME=" + home}, home + "/.local/share"},
      {"no HOME", {}, ""},
      {"empty HOME", {"HOME="}, ""},
      {"relative HOME", {"HOME=home"}, ""},
      {"relative both", {"HOME=home", "XDG_DATA_HOME=data"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base / "home");
    fs::remove_all(base / "xdg");
    fs::remove_all(base / "start");
    fs::create_directories(base / "start");
    WriteBytesTo(base / "start/menu.script", MenuScript);
    const Result r =
        Run(command, base / "start",
            {"--headless", "--play", "menu.script", "--dump-state", "state.json"}, c.env);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(base / "start")) {
      left.push_back(e.path().filename());
    }
    std::sort(left.begin(), left.end());
    if (c.table.empty()) {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("HOME"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.err.find("parameter not set"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(base / "home")) << "made a folder for the scores";
      EXPECT_EQ(left, std::vector<std::string>{"menu.script"});
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(test::ReadFile(c.table + "/holvikiituri/taxi.top"), test::ShippedScores());
      EXPECT_EQ(left, (std::vector<std::string>{"menu.script", "state.json"}));
    }
  }
}

// Names that end in a newline keep it, from the folder of the installed game to the folder the
// command is started in and the files named on its command line; "out.json\n" used to become
// "out.json", another file.
TEST_F(Launcher, KeepsNewlinesAtTheEndOfNames) {
  const fs::path base = folder_->path();
  const fs::path command = Install(base / "usr\n");
  const fs::path start = base / "start\n";
  fs::create_directories(start);
  WriteBytesTo(start / "menu.script\n", MenuScript);
  WriteBytesTo(start / "state.json", "not this one");
  const Result r = Run(command, start,
                       {"--headless", "--play", "menu.script\n", "--dump-state=state.json\n",
                        "--dump-frames", "1..1", "frames\n"},
                       {"XDG_DATA_HOME=" + (base / "data\n").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::ReadFile(start / "state.json"), "not this one");
  EXPECT_EQ(test::ReadFile(start / "state.json\n").substr(0, 2), "{\n");
  EXPECT_TRUE(fs::exists(start / "frames\n/000001.json"));
  EXPECT_EQ(test::ReadFile(base / "data\n/holvikiituri/taxi.top"), test::ShippedScores());
}

#endif

}  // namespace
}  // namespace hk
