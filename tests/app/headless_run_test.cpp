// Runs with their files in memory: each ends exactly as the same run in a folder of its own,
// and runs on threads at once, each with a store of its own, end as they do alone.
#include "app/headless_run.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "input/script.hpp"
#include "inspect/dumps.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/memory_files.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"

namespace hk {
namespace {

std::uint64_t Digest(const Screen& screen) {
  std::uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    h = (h ^ screen.pixels()[i]) * 1099511628211ull;
  }
  return h;
}

// What a run ends with, for comparing runs.
struct Ending {
  std::string state;  // the state dump, with the waiting screen
  std::uint64_t screen = 0;
  int error = 0;  // the number of the report that stopped it
  std::map<std::string, std::string> files;
  bool operator==(const Ending&) const = default;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << "error " << e.error << ", screen " << e.screen << ", files";
  for (const auto& [name, bytes] : e.files)
    *os << " " << name << "=" << testing::PrintToString(bytes);
  *os << "\n" << e.state;
}

Ending EndingOf(const test::PlayResult& r) {
  return {StateJson(r.state(), r.waiting), Digest(r.screen()), r.error ? r.error->number : 0,
          r.files};
}

Ending EndingOf(const HeadlessEnd& end, const MemoryFiles& files) {
  return {StateJson(*end.state, end.waiting), Digest(end.screen()), end.errorNumber, files.files()};
}

const std::string TableWithNegative = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-1\r\n";
const std::string CutShort = "\"Ville\",60\r\n";
const std::string StartAndName = "idle 3\ntext Uusi\nkey enter\nidle 3\n";

// The same script and files in a scratch folder and in memory: the same state, screen, report
// and files afterwards (in the folder, nothing beside them: no lock or temporary file).
TEST(InMemory, RunsEndAsInAFolder) {
  const std::string completion =
      test::ReadFile(test::SourceDir() / "tests/e2e/scripts/scores_completion_entry.script");
  ASSERT_FALSE(completion.empty());
  const std::string shipped = test::ShippedScores();
  const struct {
    const char* name;
    std::string script;
    const std::string* scores;  // taxi.top; nullptr: none
    long writeLimit;
    const char* report;  // of the run in memory; "" when none stops it
  } cases[] = {
      {"a completed game saves its entry", completion, &shipped, -1, ""},
      {"the start's money saves an entry", StartAndName, &TableWithNegative, -1, ""},
      {"no taxi.top", "idle 3\n", nullptr, -1, "Error 53: File not found: taxi.top (in memory)"},
      {"a full disk in the name", StartAndName, &TableWithNegative, 13,
       "Error 61: Disk full: taxi.top (in memory): "},
      {"a table cut short", "idle 3\n", &CutShort, -1, "Error 62: Input past end: taxi.top"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlaySetup setup;
    if (c.scores != nullptr) setup.files = {{HighScoreFileName, *c.scores}};
    setup.writeLimit = c.writeLimit;
    setup.readFiles = true;
    const test::PlayResult inFolder = test::PlayScriptText(c.script, setup);
    setup.inMemory = true;
    const test::PlayResult inMemory = test::PlayScriptText(c.script, setup);
    ASSERT_EQ(inFolder.problem, "");
    ASSERT_EQ(inMemory.problem, "");
    EXPECT_EQ(EndingOf(inMemory), EndingOf(inFolder));
    EXPECT_EQ(inMemory.error ? inMemory.error->text.substr(0, std::string_view(c.report).size())
                             : std::string(),
              c.report);
  }
}

Script ScriptFile(const char* path) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(test::ReadFile(test::SourceDir() / path), script, error)) << error;
  return script;
}

// Plays `script` headless with a taxi.top of its own holding `scores`.
Ending PlayWithOwnFiles(const Script& script, const std::string& scores) {
  MemoryFiles files;
  files.Put(HighScoreFileName, scores);
  const HeadlessEnd end = PlayHeadless(script, files);
  EXPECT_EQ(end.error, "");
  return EndingOf(end, files);
}

// Two runs on two threads at once, over and over, each with a table of its own that would change
// the other's ending: the whole game (whose player would rank third in the other table), and a
// name entered at the start. Each thread goes on until both have played a few rounds, so that
// they overlap throughout; every run ends as it does alone.
TEST(InMemory, TwoScriptsOnTwoThreadsEndAsAlone) {
  Script entry;
  std::string error;
  ASSERT_TRUE(ParseScript(StartAndName, entry, error)) << error;
  const struct {
    Script script;
    std::string scores;
  } runs[] = {
      {ScriptFile("tests/replays/game.script"), test::ShippedScores()},
      {entry, "\"Eka\",900,\"Toka\",800,\"Kolmas\",-1\r\n"},
  };
  const Ending alone[] = {PlayWithOwnFiles(runs[0].script, runs[0].scores),
                          PlayWithOwnFiles(runs[1].script, runs[1].scores)};
  for (int t = 0; t < 2; ++t) {
    EXPECT_NE(alone[t].files.at(HighScoreFileName), runs[t].scores) << "no entry saved by " << t;
  }

  constexpr std::size_t Rounds = 4;
  std::atomic<int> done{0};
  std::vector<Ending> together[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      while (together[t].size() < Rounds || done.load() < 2) {
        together[t].push_back(PlayWithOwnFiles(runs[t].script, runs[t].scores));
        if (together[t].size() == Rounds) ++done;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t == 0 ? "the whole game" : "the name at the start");
    for (const Ending& e : together[t]) ASSERT_EQ(e, alone[t]);
  }
}

}  // namespace
}  // namespace hk
