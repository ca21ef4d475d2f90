// The replay corpus: every tests/replays/*.script is played headless through the whole program
// (the harness of tests/support) in a scratch folder holding a fresh copy of data/taxi.top, and
// what the run ends with is compared with its line in tests/replays/expected.txt: the waiting
// screen, level, money, taxis, meter, password, the frames of play, a digest of the final screen
// and the bytes of taxi.top.
//
// `tests_replays --update` (or HK_UPDATE_REPLAYS=1) plays them all and rewrites expected.txt
// instead of comparing.
//
// Independent of the expectations, every levelNN script must complete level NN without losing a
// taxi, and the game script must end at the main menu with its player at the top of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "inspect/screen_names.hpp"
#include "platform/surface/screen.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

bool g_update = false;

using test::ReadFile;

fs::path CorpusDir() {
  return test::SourceDir() / "tests/replays";
}

fs::path ExpectedPath() {
  return CorpusDir() / "expected.txt";
}

std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(CorpusDir(), ec)) {
    if (e.is_regular_file() && e.path().extension() == ".script") {
      names.push_back(e.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t Fnv1a64(const std::uint8_t* data, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Bytes as a quoted text: printable ASCII as it is, \" and \\, everything else \xHH.
std::string Quote(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// What a run ends with, as ordered name=value fields.
using Outcome = std::vector<std::pair<std::string, std::string>>;

struct Ending {
  Outcome outcome;
  GameState g;
  ScreenId waiting = ScreenId::Stopped;
  std::string error;  // a parse failure or an error report
};

Ending PlayScript(const std::string& name) {
  Ending run;
  test::PlaySetup setup;
  setup.files = {{HighScoreFileName, test::ShippedScores()}};
  setup.readFiles = true;
  const test::PlayResult r =
      test::PlayScriptText(ReadFile(CorpusDir() / (name + ".script")), setup);
  if (!r.problem.empty()) {
    run.error = r.problem;
    return run;
  }
  if (r.error) {
    run.error = "error report: " + r.error->text;
    return run;
  }
  run.waiting = r.waiting;
  run.g = r.state();
  const GameState& g = run.g;
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(
                    Fnv1a64(r.screen().pixels(), static_cast<std::size_t>(ScreenWidth) *
                                                     static_cast<std::size_t>(ScreenHeight))));
  const auto scores = r.files.find(HighScoreFileName);
  run.outcome = {
      {"screen", ScreenRoutineName(run.waiting)},
      {"level", Number(g.level)},
      {"money", Number(g.money)},
      {"taxisLeft", Number(g.taxisLeft)},
      {"meter", Number(g.meter)},
      {"password", Quote(std::string(g.password.view()))},
      {"frames", std::to_string(r.frames)},
      {"pixels", digest},
      {"scores", Quote(scores == r.files.end() ? std::string() : scores->second)},
  };
  return run;
}

// Each script is played once per run of the test program.
const Ending& Play(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Ending>> played;
  auto& slot = played[name];
  if (!slot) slot = std::make_unique<Ending>(PlayScript(name));
  return *slot;
}

std::string Line(const std::string& name, const Outcome& o) {
  std::string line = name;
  for (const auto& [k, v] : o) line += " " + k + "=" + v;
  return line;
}

// Splits "name k=v k="quoted text" ..." into the name and its fields.
bool ParseLine(const std::string& line, std::string& name, Outcome& o) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < line.size() && line[i] == ' ') ++i;
  };
  skip();
  while (i < line.size() && line[i] != ' ') name += line[i++];
  for (skip(); i < line.size(); skip()) {
    std::string key, value;
    while (i < line.size() && line[i] != '=' && line[i] != ' ') key += line[i++];
    if (i >= line.size() || line[i] != '=') return false;
    ++i;
    if (i < line.size() && line[i] == '"') {
      value += line[i++];
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size()) value += line[i++];
        value += line[i++];
      }
      if (i >= line.size()) return false;
      value += line[i++];
    } else {
      while (i < line.size() && line[i] != ' ') value += line[i++];
    }
    o.emplace_back(key, value);
  }
  return !name.empty();
}

std::map<std::string, Outcome> ReadExpected(std::string& error) {
  std::map<std::string, Outcome> all;
  std::istringstream in(ReadFile(ExpectedPath()));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::string name;
    Outcome o;
    if (!ParseLine(line, name, o)) {
      error += "expected.txt line " + std::to_string(number) + " is malformed\n";
      continue;
    }
    all[name] = o;
  }
  return all;
}

// Outcomes gathered by an update run, written when the program ends.
std::map<std::string, Outcome>& Updated() {
  static std::map<std::string, Outcome> m;
  return m;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, EndsAsExpected) {
  const std::string name = GetParam();
  const Ending& run = Play(name);
  ASSERT_TRUE(run.error.empty()) << name << ": " << run.error;
  if (g_update) {
    Updated()[name] = run.outcome;
    return;
  }
  std::string error;
  const auto expected = ReadExpected(error);
  ASSERT_TRUE(error.empty()) << error;
  const auto it = expected.find(name);
  ASSERT_NE(it, expected.end()) << name << " has no line in expected.txt; run tests_replays "
                                << "--update and commit the new line with the script";
  std::map<std::string, std::string> want(it->second.begin(), it->second.end());
  for (const auto& [k, v] : run.outcome) {
    const auto w = want.find(k);
    if (w == want.end()) {
      ADD_FAILURE() << name << ": expected.txt has no " << k << " (got " << v << ")";
    } else {
      EXPECT_EQ(w->second, v) << name << ": " << k << " differs";
      want.erase(w);
    }
  }
  for (const auto& [k, v] : want) ADD_FAILURE() << name << ": unknown field " << k << "=" << v;
}

// The corpus keeps its promise whatever expected.txt says: a level script finishes its level
// with all five taxis, and the game reaches the menu with its player's entry on top.
TEST_P(Replay, CompletesWhatItNames) {
  const std::string name = GetParam();
  const Ending& run = Play(name);
  ASSERT_TRUE(run.error.empty()) << name << ": " << run.error;
  const GameState& g = run.g;
  int level = 0;
  if (std::sscanf(name.c_str(), "level%d", &level) == 1) {
    EXPECT_EQ(g.taxisLeft, 5) << name << " lost a taxi";
    EXPECT_EQ(g.passengerAboard, 1) << name;
    if (level == 25) {
      EXPECT_EQ(run.waiting, ScreenId::Completion) << name;
      EXPECT_EQ(g.level, 1) << name;
      EXPECT_GT(g.money, 0) << name << ": the last fare is banked";
    } else {
      EXPECT_EQ(run.waiting, ScreenId::LevelStart) << name;
      EXPECT_EQ(g.level, level + 1) << name;
    }
  } else if (name == "game") {
    EXPECT_EQ(run.waiting, ScreenId::MainMenu);
    EXPECT_EQ(g.level, 1);
    EXPECT_EQ(g.money, 0) << "the stored entry clears the money";
    const HighScoreEntry& top = g.highScores.entries[0];
    EXPECT_GT(top.score, 60) << "25 fares beat the shipped table";
    const std::string file = test::ShippedScores();
    const Outcome& o = run.outcome;
    const auto scores =
        std::find_if(o.begin(), o.end(), [](auto& kv) { return kv.first == "scores"; });
    ASSERT_NE(scores, o.end());
    EXPECT_NE(scores->second, Quote(file)) << "the name entry rewrote taxi.top";
    EXPECT_NE(scores->second.find(std::string(top.name.view())), std::string::npos);
  } else {
    ADD_FAILURE() << name << ": corpus scripts are named levelNN or game";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, ::testing::ValuesIn(ScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The expectations file names no script that is gone.
TEST(ReplayExpectations, NameOnlyScriptsThatExist) {
  if (g_update) return;
  std::string error;
  const auto expected = ReadExpected(error);
  EXPECT_TRUE(error.empty()) << error;
  const auto names = ScriptNames();
  for (const auto& [name, o] : expected) {
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name))
        << "expected.txt names " << name << ", which has no script";
  }
}

// Lines of scripts that were not replayed this time (a filter) stay; lines of scripts that are
// gone are dropped.
void WriteExpected() {
  std::string error;
  std::map<std::string, Outcome> lines = ReadExpected(error);
  const auto names = ScriptNames();
  for (auto it = lines.begin(); it != lines.end();) {
    it =
        std::binary_search(names.begin(), names.end(), it->first) ? std::next(it) : lines.erase(it);
  }
  for (const auto& [name, o] : Updated()) lines[name] = o;
  std::string text =
      "# What each replay in this folder ends with; written by `tests_replays --update`.\n"
      "# Do not edit by hand: change the game or the script, then update, and give the reason\n"
      "# in the commit.\n";
  for (const auto& [name, o] : lines) text += Line(name, o) + "\n";
  std::ofstream out(ExpectedPath(), std::ios::binary | std::ios::trunc);
  out << text;
  std::fprintf(stderr, "updated %zu of %zu expectations in %s\n", Updated().size(), lines.size(),
               ExpectedPath().c_str());
}

}  // namespace
}  // namespace hk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--update") == 0) hk::g_update = true;
  }
  if (const char* env = std::getenv("HK_UPDATE_REPLAYS"); env && std::strcmp(env, "1") == 0) {
    hk::g_update = true;
  }
  const int status = RUN_ALL_TESTS();
  if (hk::g_update) {
    if (status != 0) {
      std::fprintf(stderr, "a replay failed: expected.txt left as it was\n");
      return status;
    }
    hk::WriteExpected();
  }
  return status;
}
