// Runs the real program for its exit statuses, messages and dump files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/json_reader.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"
#include "support/shell_words.hpp"
#include "support/whole_table.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::GameUnderTest;
using test::ShellQuote;
using test::WriteBytesTo;

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    game_ = GameUnderTest();
    ASSERT_FALSE(game_.empty()) << "set HK_GAME to the program to test";
    ASSERT_TRUE(fs::exists(game_)) << game_;
    // The game runs in the folder; the test itself stays where it is.
    folder_.emplace(fs::temp_directory_path(), false);
    dir_ = folder_->path();
  }
  void TearDown() override { folder_.reset(); }

  struct Result {
    int status;
    std::string out, err;
  };

  // Runs the game in the scratch folder with the given arguments.
  Result Run(const std::vector<std::string>& args) {
    std::string cmd = "cd " + ShellQuote(dir_.string()) + " && " + ShellQuote(game_);
    for (const std::string& a : args) {
      cmd.push_back(' ');
      cmd.append(ShellQuote(a));
    }
    cmd += " >out.txt 2>err.txt </dev/null";
    // A run that hangs ends after a while, with the status of timeout.
    cmd = "timeout 20 sh -c " + ShellQuote(cmd);
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadFile(dir_ / "out.txt"),
             test::ReadFile(dir_ / "err.txt")};
    return r;
  }

  // Starts the game in the scratch folder without waiting for it; its output goes to out.txt
  // and err.txt.
  pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv{game_.data()};
      std::vector<std::string> copies = args;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(game_.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // The files of the scratch folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string game_;
  std::optional<test::ScratchFolder> folder_;
  fs::path dir_;
};

const std::string Table = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n";

TEST_F(Cli, HelpAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--dump-state OUT.json"), std::string::npos) << help.out;
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("holvikiituri ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(Cli, BadCommandLinesExitWithTwo) {
  const std::vector<std::string> cases[] = {
      {"--bogus"}, {"--scale", "0"}, {"--headless"}, {"--dump-screen", "x.png"}, {"stray"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
  }
}

TEST_F(Cli, ScriptProblemsExitWithTwoAndSayWhere) {
  WriteBytesTo(dir_ / "bad.script", "idle 1\n# fine so far\nkey sideways\n");
  const Result bad = Run({"--headless", "--play", "bad.script"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("sideways"), std::string::npos) << bad.err;

  const Result missing = Run({"--headless", "--play", "nowhere.script"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("nowhere.script"), std::string::npos) << missing.err;
}

TEST_F(Cli, HeadlessRunWritesBothDumps) {
  WriteBytesTo(dir_ / "taxi.top", "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n");
  WriteBytesTo(dir_ / "s.script", "idle 5\n");
  const Result r =
      Run({"--headless", "--play", "s.script", "--dump-screen", "s.png", "--dump-state", "s.json"});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string png = test::ReadFile(dir_ / "s.png");
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) |
           (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 480u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 3);  // indexed colour
  // Walk the chunks to the palette.
  std::uint32_t paletteLength = 0;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = be32(at);
    if (png.substr(at + 4, 4) == "PLTE") {
      paletteLength = length;
      break;
    }
    at += 12 + length;
  }
  EXPECT_EQ(paletteLength, 16u * 3u);

  const test::Json state = test::JsonReader::Parse(test::ReadFile(dir_ / "s.json"));
  ASSERT_EQ(state.kind, test::Json::Object);
  ASSERT_TRUE(state.has("screen"));
  EXPECT_EQ(state.at("screen").kind, test::Json::String);
  ASSERT_TRUE(state.has("highScores"));
  EXPECT_EQ(state.at("highScores").items.size(), 3u);
}

TEST_F(Cli, ErrorReportExitsWithOneAndItsNumber) {
  // No taxi.top in the folder: the program start cannot read the scores.
  WriteBytesTo(dir_ / "s.script", "idle 5\n");
  const Result r = Run({"--headless", "--play", "s.script", "--dump-state", "s.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("53"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A taxi.top that is no regular file ends the program at once with the report; a named pipe
// with no writer used to hold it for good.
TEST_F(Cli, ATableThatIsNoRegularFileEndsTheProgramAtOnce) {
  WriteBytesTo(dir_ / "s.script", "idle 5\n");
  ASSERT_EQ(::mkfifo((dir_ / "taxi.top").c_str(), 0644), 0);
  const Result r = Run({"--headless", "--play", "s.script"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("taxi.top (in " + dir_.string() + "): a named pipe"), std::string::npos)
      << r.err;
}

// Input scripts that are no regular file, or too large, are refused at once with status 2 and
// a message naming the file; a folder used to run as an empty script, /dev/zero to fill the
// memory, a named pipe to wait for ever.
TEST_F(Cli, OnlyRegularScriptsOfBoundedSizeArePlayed) {
  WriteBytesTo(dir_ / "taxi.top", Table);
  fs::create_directory(dir_ / "folder.script");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.script").c_str(), 0644), 0);
  {
    // Sparse: one byte beyond the limit takes no room on the disk.
    std::ofstream big(dir_ / "big.script", std::ios::binary);
    big.seekp((std::streamoff{256} << 20));
    big.put('\n');
  }
  const struct {
    std::string path, mention;
  } cases[] = {
      {"folder.script", "not a regular file"},
      {"pipe.script", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"big.script", "larger than 256 MiB"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"--headless", "--play", c.path});
    EXPECT_EQ(r.status, 2) << c.path << ": " << r.err;
    EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// The dumps: a target that cannot be written is reported and left where it is (a link to a
// device whose writes fail used to be removed); a dump naming the script or taxi.top is refused
// before the run, leaving both as they were.
TEST_F(Cli, DumpsNeverRemoveOrOverwriteWhatIsNotTheirs) {
  WriteBytesTo(dir_ / "taxi.top", Table);
  WriteBytesTo(dir_ / "s.script", "idle 5\n");
  fs::create_symlink("/dev/full", dir_ / "full.png");
  const Result full = Run({"--headless", "--play", "s.script", "--dump-screen", "full.png"});
  EXPECT_EQ(full.status, 1) << full.err;
  EXPECT_NE(full.err.find("full.png"), std::string::npos) << full.err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "full.png"));
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"err.txt", "full.png", "out.txt", "s.script", "taxi.top"}));

  const std::vector<std::string> refused[] = {
      {"--dump-state", "taxi.top"},
      {"--dump-screen", "./taxi.top"},
      {"--dump-state", "s.script"},
      {"--dump-screen", "s.script"},
      {"--dump-screen", "same.out", "--dump-state", "same.out"},
  };
  for (const auto& dumps : refused) {
    std::vector<std::string> args{"--headless", "--play", "s.script"};
    args.insert(args.end(), dumps.begin(), dumps.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(dumps) << r.err;
    EXPECT_NE(r.err.find("would overwrite"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(dir_ / "taxi.top"), Table);
    EXPECT_EQ(test::ReadFile(dir_ / "s.script"), "idle 5\n");
    EXPECT_FALSE(fs::exists(dir_ / "same.out"));
  }

  // A dump that goes through replaces an old file of that name in one piece.
  WriteBytesTo(dir_ / "s.json", "old");
  const Result ok = Run({"--headless", "--play", "s.script", "--dump-state", "s.json"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(test::ReadFile(dir_ / "s.json").substr(0, 2), "{\n");
}

// Messages that echo an option or a script line show control bytes as escapes, so that they
// cannot reach the terminal.
TEST_F(Cli, EchoedTextHasNoControlBytes) {
  WriteBytesTo(dir_ / "taxi.top", Table);
  WriteBytesTo(dir_ / "esc.script", "idle 1\nkey up \x1b[2J\n");
  const Result badScript = Run({"--headless", "--play", "esc.script"});
  const Result badOption = Run({"--bogus\x1b]0;title\x07"});
  const Result badScale = Run({"--scale", "1\r2"});
  for (const Result& r : {badScript, badOption, badScale}) {
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\r"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_NE(badScript.err.find("\\x1B[2J"), std::string::npos) << badScript.err;
  EXPECT_NE(badOption.err.find("\\x1B]0;title\\x07"), std::string::npos) << badOption.err;
}

// A stop signal (SIGTERM, SIGINT, and SIGHUP from a closed terminal) ends every kind of run as
// the end of its script does: status 0, the dumps and the recording written, nothing half
// written left. SIGPIPE sent from outside changes nothing: a run lives on until it is stopped.
// SIGHUP and SIGPIPE used to kill the run on the spot (129 and 141), without its dumps.
TEST_F(Cli, StopSignalsEndEveryKindOfRunCleanly) {
  WriteBytesTo(dir_ / "taxi.top", Table);
  WriteBytesTo(dir_ / "long.script", "idle 1000000000\n");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const struct Run {
    const char* name;
    std::vector<std::string> args;
    const char* output;   // what the run must have written once stopped
    const char* content;  // what that file holds
    const char* said;     // what stderr says; "" for nothing
  } runs[] = {
      {"headless",
       {"--headless", "--play", "long.script", "--dump-state", "s.json"},
       "s.json",
       "\"screen\": \"runMainMenu\"",
       ""},
      // The frames after the stop were not written; they are not frames that do not exist.
      {"frame dumps",
       {"--headless", "--play", "long.script", "--dump-frames", "1..999999", "frames",
        "--dump-state", "s.json"},
       "s.json",
       "\"screen\": \"runMainMenu\"",
       "the run was stopped after frame "},
      {"window",
       {"--mute", "--play", "long.script", "--record", "rec.script"},
       "rec.script",
       "\nclock ",
       ""},
  };

  const struct Signal {
    int number;
    bool stops;
  } signals[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGPIPE, false}};
  for (const Run& run : runs) {
    for (const Signal& signal : signals) {
      SCOPED_TRACE(std::string(run.name) + ", signal " + std::to_string(signal.number));
      fs::remove(dir_ / run.output);
      fs::remove_all(dir_ / "frames");
      const pid_t pid = Start(run.args);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::kill(pid, signal.number);
      int status = 0;
      if (!signal.stops) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the run ended";
        ::kill(pid, SIGTERM);
      }
      ::waitpid(pid, &status, 0);
      const std::string err = test::ReadFile(dir_ / "err.txt");
      if (err.find("has no window") != std::string::npos) break;
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << err;
      EXPECT_NE(test::ReadFile(dir_ / run.output).find(run.content), std::string::npos);
      if (*run.said == '\0') {
        EXPECT_EQ(err, "");
      } else {
        EXPECT_NE(err.find(run.said), std::string::npos) << err;
        EXPECT_EQ(err.find("do not exist"), std::string::npos) << err;
      }
      std::vector<std::string> left = Files();
      if (fs::exists(dir_ / "frames")) {
        std::size_t png = 0, json = 0;
        for (const auto& e : fs::directory_iterator(dir_ / "frames")) {
          const std::string ext = e.path().extension();
          (ext == ".png" ? png : json) += ext == ".png" || ext == ".json" ? 1 : 0;
          left.push_back(e.path().filename());
        }
        EXPECT_GT(png, 0u);
        EXPECT_EQ(png, json) << "a frame without its other half";
      }
      for (const std::string& name : left) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
      }
    }
  }
}

// The program killed (kill -9) at random moments of a run that saves three names: taxi.top
// is a whole table every time, and after one normal run no temporary or lock file is left.
TEST_F(Cli, KilledRunsLeaveAWholeTableAndNothingBehind) {
  const std::string negative = "\"A\",-1,\"B\",-2,\"C\",-3\r\n";
  const std::string after = "\"Eka\",0,\"Toka\",0,\"Kolmas\",0\r\n";
  WriteBytesTo(dir_ / "names.script",
               "idle 3\ntext Eka\nkey enter\nidle 2\ntext Toka\nkey enter\nidle 2\ntext Kolmas\n"
               "key enter\nidle 3\n");
  // The kills fall anywhere in the time a whole run takes.
  WriteBytesTo(dir_ / "taxi.top", negative);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"--headless", "--play", "names.script"}).status, 0);
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(test::ReadFile(dir_ / "taxi.top"), after);
  std::mt19937 random(1224);
  for (int round = 0; round < 30; ++round) {
    WriteBytesTo(dir_ / "taxi.top", negative);
    const pid_t pid = Start({"--headless", "--play", "names.script"});
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (runTime.count() + 1)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(test::IsWholeTable(test::ReadFile(dir_ / "taxi.top")))
        << test::ReadFile(dir_ / "taxi.top");
    for (const std::string& name : Files()) {
      ASSERT_TRUE(name.rfind("taxi.top", 0) != 0 || name == "taxi.top" || name == "taxi.top.tmp" ||
                  name == "taxi.top.lock")
          << "round " << round << " left " << name;
    }
  }
  WriteBytesTo(dir_ / "taxi.top", negative);
  const Result r = Run({"--headless", "--play", "names.script"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::ReadFile(dir_ / "taxi.top"), after);
  EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "names.script", "out.txt", "taxi.top"}));
}

// A recording goes where every output goes: into a temporary file beside its target, put in
// place when the game ends. A full disk is reported once the game has ended its own way
// (status 1; it used to end with 0 and an empty recording); a named pipe that nobody reads is
// refused before the window opens (it used to hang there), as is a link to taxi.top; and a run
// killed in the middle leaves the file of that name as it was, where it used to be emptied at
// the start.
TEST_F(Cli, ARecordingIsPutInPlaceOnlyWhenTheGameEnds) {
  WriteBytesTo(dir_ / "taxi.top", Table);
  // From the first menu item up to "Lopetus": the game ends by itself.
  WriteBytesTo(dir_ / "quit.script", "idle 2\nkey up\nkey space\nidle 2\n");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(::mkfifo((dir_ / "pipe.script").c_str(), 0644), 0);
  fs::create_symlink("taxi.top", dir_ / "scores.script");
  const struct Case {
    const char* target;
    int status;
    const char* message;  // a part of stderr; "" for none at all
  } cases[] = {
      {"rec.script", 0, ""},
      {"/dev/full", 1, "the recording /dev/full could not be written in full: No space left"},
      {"pipe.script", 2, "cannot write pipe.script: it is a named pipe that nobody reads"},
      {"scores.script", 2, "would overwrite the high-score file taxi.top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Result r = Run({"--mute", "--play", "quit.script", "--record", c.target});
    if (r.err.find("has no window") != std::string::npos) GTEST_SKIP() << "no window built";
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.message == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
  EXPECT_NE(test::ReadFile(dir_ / "rec.script").find("key space"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir_ / "taxi.top"), Table);

  // Killed in the middle of a game: the old recording stays; the next run takes the place of
  // it and of the temporary file the killed one left.
  WriteBytesTo(dir_ / "rec.script", "old");
  WriteBytesTo(dir_ / "long.script", "idle 1000000000\n");
  const pid_t pid = Start({"--mute", "--play", "long.script", "--record", "rec.script"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(test::ReadFile(dir_ / "rec.script"), "old");
  const Result again = Run({"--mute", "--play", "quit.script", "--record", "rec.script"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(test::ReadFile(dir_ / "rec.script").find("key space"), std::string::npos);
  for (const std::string& name : Files()) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
  }
}

}  // namespace
}  // namespace hk
