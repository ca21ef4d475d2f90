// The frame viewer's engine: any frame sought, in any order, from whichever snapshot, must be
// exactly the frame that --dump-frames writes in one straight pass.
#include "inspect/frame_seeker.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/script.hpp"
#include "inspect/dumps.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::SourceDir;

std::string FrameName(int frame, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.%s", frame, ext);
  return name;
}

class Seeker : public test::InScratchFolder {
 protected:
  // The frames of `script` from one --dump-frames run of the real program, into dir()/straight.
  void DumpStraight(const fs::path& script, int first, int last) {
    const char* game = std::getenv("HK_GAME");
#ifdef HK_GAME_PATH
    if (!game || !*game) game = HK_GAME_PATH;
#endif
    ASSERT_TRUE(game && *game);
    fs::create_directories(dir() / "run");
    std::ofstream(dir() / "run/taxi.top", std::ios::binary) << test::ShippedScores();
    const std::string cmd = "cd '" + (dir() / "run").string() + "' && '" + game +
                            "' --headless --play '" + script.string() + "' --dump-frames " +
                            std::to_string(first) + ".." + std::to_string(last) + " '" +
                            (dir() / "straight").string() + "' 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  }

  // Seeks every frame of `order` and compares its PNG and JSON with the straight pass's.
  void ExpectFramesAsStraight(FrameSeeker& seeker, const std::vector<int>& order) {
    int bad = 0;
    for (int frame : order) {
      ASSERT_TRUE(seeker.seek(frame)) << frame;
      ASSERT_TRUE(WriteScreenPng(seeker.screen(), "sought.png"));
      const bool same =
          ReadFile("sought.png") == ReadFile(dir() / "straight" / FrameName(frame, "png")) &&
          seeker.frameJson() == ReadFile(dir() / "straight" / FrameName(frame, "json"));
      EXPECT_TRUE(same) << "frame " << frame;
      // The frame before, as the straight pass dumped it (its own members left out).
      if (fs::exists(dir() / "straight" / FrameName(frame - 1, "json"))) {
        std::string before = StateJson(seeker.previousState(), seeker.previousWaiting());
        before.resize(before.size() - 3);
        EXPECT_EQ(
            ReadFile(dir() / "straight" / FrameName(frame - 1, "json")).substr(0, before.size()),
            before)
            << "before frame " << frame;
        auto picture = std::make_unique<Screen>();
        std::copy_n(seeker.previousPixels(), ScreenWidth * ScreenHeight, picture->writablePixels());
        ASSERT_TRUE(WriteScreenPng(*picture, "before.png"));
        EXPECT_TRUE(ReadFile("before.png") ==
                    ReadFile(dir() / "straight" / FrameName(frame - 1, "png")))
            << "picture before frame " << frame;
      }
      if (!same && ++bad == 5) return;
    }
  }

  Script Load(const fs::path& path) {
    Script script;
    std::string error;
    EXPECT_TRUE(LoadScriptFile(path.string(), script, error)) << error;
    return script;
  }
};

TEST_F(Seeker, FramesInAnyOrderFromAnySnapshot) {
  struct Case {
    const char* script;
    int first, last;  // the frames compared
    int every;        // frames of play between snapshots
  };
  const Case cases[] = {
      // The menus, the password, the intro and the first frames of play; the landing at frame
      // 748, with a snapshot every 97 frames of play.
      {"tests/replays/level01.script", 1, 30, 97},
      {"tests/replays/level01.script", 700, 800, 97},
      // The first crash (frame 206) and the intro's wait after it: a snapshot taken before a
      // crash carries on through it.
      {"tests/e2e/scripts/flow_game_over.script", 190, 230, 40},
      // The fifth crash and the game over.
      {"tests/e2e/scripts/flow_game_over.script", 3100, 999999, 150},
      // Level 24 reverses the controls at random: the random numbers go on from a snapshot.
      {"tests/replays/level24.script", 900, 1000, 97},
      // The whole game's end: the completion, the name entry that rewrites taxi.top, and the
      // menu that reads it again.
      {"tests/replays/game.script", 52800, 999999, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + (" from " + std::to_string(c.first)));
    fs::remove_all(dir() / "straight");
    fs::remove_all(dir() / "run");
    DumpStraight(SourceDir() / c.script, c.first, c.last);
    FrameSeeker seeker(Load(SourceDir() / c.script), test::ShippedScores(), c.every);
    ASSERT_EQ(seeker.error(), "");
    EXPECT_GT(seeker.snapshots(), 1);
    const int last = std::min(c.last, seeker.frames());
    // The straight pass has exactly the frames the seeker knows of.
    ASSERT_TRUE(fs::exists(dir() / "straight" / FrameName(last, "png")));
    ASSERT_FALSE(fs::exists(dir() / "straight" / FrameName(last + 1, "png")));
    std::vector<int> order;
    for (int f = c.first; f <= last; ++f) order.push_back(f);
    std::shuffle(order.begin(), order.end(), std::mt19937(c.first));
    ExpectFramesAsStraight(seeker, order);
  }
}

TEST_F(Seeker, FramesThatDoNotExist) {
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("idle 3\n", script, error));
  FrameSeeker seeker(script, test::ShippedScores());
  EXPECT_EQ(seeker.frames(), 3);
  EXPECT_FALSE(seeker.seek(0));
  EXPECT_FALSE(seeker.seek(4));
  EXPECT_TRUE(seeker.seek(3));
  EXPECT_TRUE(seeker.seek(2, false));
  EXPECT_NE(seeker.frameJson().find("\"frame\": 2,"), std::string::npos);

  // Without taxi.top the program stops at its start with error 53: no frame exists.
  FrameSeeker none(script, "");
  EXPECT_EQ(none.frames(), 0);
  EXPECT_NE(none.error().find("53"), std::string::npos) << none.error();
}

}  // namespace
}  // namespace hk
