// --splits: each level a run plays, its polls from its start (the intro included) to the next
// level's start or the game's end, the taxis lost in it and the money at its end, checked
// against the frames of the same run as the frame viewer's engine sums them up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/json_reader.hpp"
#include "input/script.hpp"
#include "inspect/frame_seeker.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::Json;
using test::ShellQuote;

struct Split {
  int level;
  long frames;
  int taxisLost;
  double money;
  bool operator==(const Split&) const = default;
};

void PrintTo(const Split& s, std::ostream* os) {
  *os << "{level " << s.level << ", frames " << s.frames << ", taxisLost " << s.taxisLost
      << ", money " << s.money << "}";
}

bool InLevel(ScreenId s) {
  return s == ScreenId::LevelStart || s == ScreenId::PlayNewLevel || s == ScreenId::PlayResume ||
         s == ScreenId::Crash;
}

// The levels of a run from its frames. The screen that frame f ends waiting in, and the state
// it ends with, are those of the program as it asks for poll f + 1: a level is a run of polls
// in a level's screens, entered by its intro, and ends at the next level's intro, at another
// screen or with the run.
std::vector<Split> SplitsFromFrames(const fs::path& path) {
  Script script;
  std::string error;
  EXPECT_TRUE(LoadScriptFile(path.string(), script, error)) << error;
  FrameSeeker seeker(script, test::ShippedScores());
  std::vector<Split> splits;
  int taxisAtStart = 0;
  bool open = false;
  const auto close = [&](int frame) {
    seeker.seek(frame);
    splits.back().taxisLost = taxisAtStart - static_cast<int>(seeker.state().taxisLeft);
    splits.back().money = seeker.state().money;
    open = false;
  };
  ScreenId before = ScreenId::ProgramStart;
  for (int f = 1; f < seeker.frames(); ++f) {
    const FrameSummary& s = seeker.summaries()[static_cast<std::size_t>(f - 1)];
    const bool starts = s.waiting == ScreenId::LevelStart && before != ScreenId::LevelStart;
    if (open && (starts || !InLevel(s.waiting))) close(f);
    if (starts) {
      splits.push_back({s.level, 0, 0, 0});
      taxisAtStart = s.taxis;
      open = true;
    }
    if (open) ++splits.back().frames;
    before = s.waiting;
  }
  if (open) close(seeker.frames());
  return splits;
}

class Splits : public test::InScratchFolder {};

TEST_F(Splits, AreEachLevelsFramesTaxisLostAndMoney) {
  const fs::path source = test::SourceDir();
  struct Case {
    const char* script;
    std::size_t levels;
  };
  const Case cases[] = {
      {"tests/replays/game.script", 25},
      {"tests/e2e/scripts/flow_game_over.script", 1},
      {"tests/e2e/scripts/play_landing_too_fast.script", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream("taxi.top", std::ios::binary) << test::ShippedScores();
    const std::string cmd = ShellQuote(test::GameUnderTest()) + " --headless --play " +
                            ShellQuote((source / c.script).string()) + " --splits splits.json";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    const Json json = test::JsonReader::Parse(test::ReadFile("splits.json"));
    ASSERT_EQ(json.kind, Json::Array);
    std::vector<Split> written;
    for (const Json& level : json.items) {
      ASSERT_EQ(level.order, (std::vector<std::string>{"level", "frames", "taxisLost", "money"}));
      written.push_back({std::stoi(level.at("level").text), std::stol(level.at("frames").text),
                         std::stoi(level.at("taxisLost").text), std::stod(level.at("money").text)});
    }
    EXPECT_EQ(written.size(), c.levels);
    EXPECT_EQ(written, SplitsFromFrames(source / c.script));
  }
}

// The whole game: its 25 levels one after the other, frames adding up to the game's, from the
// first intro to the completion screen, every taxi kept and the money growing to the end.
TEST_F(Splits, OfTheWholeGameAddUpToItsFrames) {
  const fs::path game = test::SourceDir() / "tests/replays/game.script";
  std::ofstream("taxi.top", std::ios::binary) << test::ShippedScores();
  const std::string cmd = ShellQuote(test::GameUnderTest()) + " --headless --play " +
                          ShellQuote(game.string()) + " --splits splits.json";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  const Json json = test::JsonReader::Parse(test::ReadFile("splits.json"));
  ASSERT_EQ(json.items.size(), 25u);

  Script script;
  std::string error;
  ASSERT_TRUE(LoadScriptFile(game.string(), script, error)) << error;
  const FrameSeeker seeker(script, test::ShippedScores());
  int first = 0, completion = 0;
  for (int f = 1; f <= seeker.frames(); ++f) {
    const ScreenId w = seeker.summaries()[static_cast<std::size_t>(f - 1)].waiting;
    if (first == 0 && w == ScreenId::LevelStart) first = f;
    if (completion == 0 && w == ScreenId::Completion) completion = f;
  }
  long sum = 0;
  double money = 0;
  for (std::size_t i = 0; i < json.items.size(); ++i) {
    const Json& level = json.items[i];
    EXPECT_EQ(level.at("level").text, std::to_string(i + 1));
    EXPECT_EQ(level.at("taxisLost").text, "0");
    EXPECT_GE(std::stod(level.at("money").text), money);
    money = std::stod(level.at("money").text);
    sum += std::stol(level.at("frames").text);
  }
  EXPECT_EQ(sum, completion - first);
  EXPECT_EQ(json.items.back().at("money").text, "444.5");
}

}  // namespace
}  // namespace hk
