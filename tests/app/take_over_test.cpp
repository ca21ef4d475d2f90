// --take-over N headless: the run ends after poll N with the dumps of the script cut there, and
// those are frame N of --dump-frames; the frames are found on a table of moments of a game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/recorder.hpp"
#include "input/script.hpp"
#include "inspect/frame_seeker.hpp"
#include "practice/session_input.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::ShellQuote;
using test::SourceDir;

Script Load(const fs::path& path) {
  Script script;
  std::string error;
  EXPECT_TRUE(LoadScriptFile(path.string(), script, error)) << error;
  return script;
}

// The first frame from `from` on whose end the program waits in `screen`; 0 when none.
int FirstFrameWaitingIn(const FrameSeeker& seeker, ScreenId screen, int from = 1) {
  for (int f = from; f <= seeker.frames(); ++f) {
    if (seeker.summaries()[static_cast<std::size_t>(f - 1)].waiting == screen) return f;
  }
  return 0;
}

class TakeOver : public test::InScratchFolder {
 protected:
  // Runs the program in a folder of its own with a fresh taxi.top; false when it fails.
  bool Run(const std::string& name, const std::string& args) {
    const fs::path folder = dir() / name;
    fs::create_directories(folder);
    std::ofstream(folder / "taxi.top", std::ios::binary) << test::ShippedScores();
    const std::string cmd = "cd " + ShellQuote(folder.string()) + " && " +
                            ShellQuote(test::GameUnderTest()) + " --headless " + args +
                            " --dump-screen screen.png --dump-state state.json 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
  }
  std::string Dump(const std::string& name, const char* file) {
    return ReadFile(dir() / name / file);
  }
};

TEST_F(TakeOver, EndsAfterPollNWithTheDumpsOfTheScriptCutThere) {
  const fs::path game = SourceDir() / "tests/replays/game.script";
  const fs::path crash = SourceDir() / "tests/e2e/scripts/play_landing_too_fast.script";
  const FrameSeeker gameFrames(Load(game), test::ShippedScores());
  const FrameSeeker crashFrames(Load(crash), test::ShippedScores());
  const int flight = FirstFrameWaitingIn(gameFrames, ScreenId::PlayNewLevel) + 200;
  const int nameEntry = FirstFrameWaitingIn(gameFrames, ScreenId::CheckHighScores);
  struct Case {
    const char* what;
    fs::path script;
    int frame;
    bool dumped;  // --dump-frames writes the frame
  };
  const std::vector<Case> cases = {
      {"the program's start", game, 0, false},
      {"the main menu", game, FirstFrameWaitingIn(gameFrames, ScreenId::MainMenu), true},
      {"mid-flight", game, flight, true},
      {"a level's last frame", game,
       FirstFrameWaitingIn(gameFrames, ScreenId::LevelStart, flight) - 1, true},
      {"the crash", crash, FirstFrameWaitingIn(crashFrames, ScreenId::Crash), true},
      {"the name entry, a letter typed", game, nameEntry + 2, true},
      {"past the script's end", crash, crashFrames.frames() + 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", frame " + std::to_string(c.frame));
    ASSERT_GE(c.frame, 0);
    const std::string cut = "cut" + std::to_string(c.frame) + ".script";
    std::ofstream(dir() / cut, std::ios::binary)
        << SessionInput::FromScript(Load(c.script), c.frame).text(RecordingHeading);
    ASSERT_TRUE(Run("taken", "--play " + ShellQuote(c.script.string()) + " --take-over " +
                                 std::to_string(c.frame)));
    ASSERT_TRUE(Run("cut", "--play " + ShellQuote((dir() / cut).string())));
    EXPECT_EQ(Dump("taken", "screen.png"), Dump("cut", "screen.png"));
    EXPECT_EQ(Dump("taken", "state.json"), Dump("cut", "state.json"));
    EXPECT_EQ(Dump("taken", "taxi.top"), Dump("cut", "taxi.top"));
    // And that is frame N as the frame dumps give it.
    if (c.dumped) {
      const std::string n = std::to_string(c.frame);
      ASSERT_TRUE(Run("frames", "--play " + ShellQuote(c.script.string()) + " --dump-frames " + n +
                                    ".." + n + " out"));
      char name[32];
      std::snprintf(name, sizeof name, "out/%06d.png", c.frame);
      EXPECT_EQ(Dump("taken", "screen.png"), Dump("frames", name));
    }
  }
}

}  // namespace
}  // namespace hk
