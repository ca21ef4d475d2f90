// The run rule: what a script's first game scores, where it is cut, and which scripts are the
// same run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hall/run_verifier.hpp"
#include "hall/sample_runs.hpp"
#include "levels/passwords.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

namespace hk {
namespace {

using test::ShortGame;

// From the main menu: the password of `level`, then "Aloita peli".
std::string PasswordStart(int level) {
  return "clock 36000\nkey down 3\nkey space\ntext " +
         std::string(*passwordForLevel(static_cast<float>(level))) +
         "\nkey enter\nkey up 3\nkey space\n";
}

TEST(RunRule, WholeGameScoresWhatTheGameEntersIntoTaxiTop) {
  const std::string script = test::ReadFile(test::SourceDir() / "tests/replays/game.script");
  const RunOutcome run = VerifyRun(script);
  ASSERT_EQ(run.verdict, RunVerdict::Verified) << run.message;

  // What the whole script wrote into taxi.top at its name entry, as the corpus records it.
  const std::string expected = test::ReadFile(test::SourceDir() / "tests/replays/expected.txt");
  std::smatch entry;
  ASSERT_TRUE(
      std::regex_search(expected, entry, std::regex(R"(\ngame .*scores="\\"\w+\\",([0-9.]+),)")));
  EXPECT_EQ(run.score, std::stof(entry[1]));
  EXPECT_EQ(run.level, 26);
  EXPECT_EQ(run.start, 1);

  // The cut script stops on the completion screen with that money, and is its own rewrite.
  test::PlaySetup shipped;
  shipped.files = {{"taxi.top", test::ShippedScores()}};
  const test::PlayResult cut = test::PlayScriptText(run.script, shipped);
  EXPECT_EQ(cut.waiting, ScreenId::Completion);
  EXPECT_EQ(cut.state().money, run.score);
  const RunOutcome again = VerifyRun(run.script);
  EXPECT_EQ(again.script, run.script);
  EXPECT_EQ(again.sha256, run.sha256);
  EXPECT_EQ(again.frames, run.frames);
  // Frames count from the menu choice, the script's first poll; every frame of play has one.
  EXPECT_EQ(run.lastFrame, run.frames + 1);
  EXPECT_GE(run.frames, cut.frames);
}

TEST(RunRule, TheSameKeysWrittenAnotherWayAreTheSameRun) {
  const RunOutcome plain = VerifyRun(ShortGame());
  ASSERT_EQ(plain.verdict, RunVerdict::Verified) << plain.message;
  EXPECT_EQ(plain.level, 1);
  EXPECT_EQ(plain.score, 0);

  const std::string sameRun[] = {
      "# a comment\n\n" + ShortGame() + "\n# after\n",
      std::regex_replace(ShortGame(), std::regex("\n"), "\r\n"),
      std::regex_replace(ShortGame(), std::regex("idle 300\n"),
                         "idle 0\nidle 100\n  idle 200   \n"),
      std::regex_replace(ShortGame(), std::regex("key down 100\n"), "key down 40\nkey down 60\n"),
      // A key wait passes over idles; the game never reads a clock during play.
      std::regex_replace(ShortGame(), std::regex("key space\nkey down"),
                         "idle 70\nkey space\nclock 5\nkey down"),
      // Whatever comes after the game's end.
      ShortGame() + "key space\ntext Ville\nkey enter\nidle 1000\n",
  };
  for (const std::string& script : sameRun) {
    const RunOutcome run = VerifyRun(script);
    EXPECT_EQ(run.sha256, plain.sha256) << script;
    EXPECT_EQ(run.frames, plain.frames) << script;
  }

  // Keys the game took are part of the run, even those it ignored; so is the clock it read.
  const RunOutcome escAtIntro = VerifyRun(ShortGame("key esc 3\n"));
  EXPECT_NE(escAtIntro.sha256, plain.sha256);
  EXPECT_EQ(escAtIntro.frames, plain.frames + 3);
  EXPECT_EQ(escAtIntro.score, plain.score);
  const RunOutcome otherClock =
      VerifyRun(std::regex_replace(ShortGame(), std::regex("36000"), "36001"));
  EXPECT_NE(otherClock.sha256, plain.sha256);
}

TEST(RunRule, APasswordGameStartsAndEndsAtItsLevel) {
  std::string script = PasswordStart(12);
  for (int i = 0; i < 6; ++i) script += "key space\nkey down 100\nidle 300\n";
  const RunOutcome run = VerifyRun(script);
  ASSERT_EQ(run.verdict, RunVerdict::Verified) << run.message;
  EXPECT_EQ(run.start, 12);
  EXPECT_EQ(run.level, 12);
  // The polls of the password screen come before the choice, and count for nothing.
  EXPECT_LT(run.frames, run.lastFrame - 15);
}

TEST(RunRule, APracticeRecordingIsKeptAsOne) {
  const RunOutcome run = VerifyRun("# holvikiituri practice recording\n" + ShortGame());
  ASSERT_EQ(run.verdict, RunVerdict::Verified) << run.message;
  EXPECT_TRUE(run.practice);
  EXPECT_EQ(run.script.substr(0, run.script.find('\n')), "# holvikiituri practice run");
  EXPECT_NE(run.sha256, VerifyRun(ShortGame()).sha256);
  EXPECT_TRUE(VerifyRun("# My Practice\n" + ShortGame()).practice);
  // Only the first line says so.
  EXPECT_FALSE(VerifyRun("clock 1\n# practice\n" + ShortGame()).practice);
}

TEST(RunRule, WhatIsNoRunSaysWhy) {
  RunLimits tight;
  tight.maxFrames = 1000;
  RunLimits noTime;
  noTime.seconds = 0;
  const struct {
    std::string script;
    RunLimits limits;
    RunVerdict verdict;
    std::string says;
  } cases[] = {
      {"clock 1\nbogus 3\n", {}, RunVerdict::Malformed, "line 2: unknown item \"bogus\""},
      {"clock 1\nkey space\ntext \u25d9\n", {}, RunVerdict::Malformed, "cannot be kept"},
      {"clock 1\nkey down\nidle 100\n", {}, RunVerdict::NoWholeGame, "starts no game"},
      {"clock 1\nkey space\nkey space\nidle 100\n", {}, RunVerdict::NoWholeGame, "ends before"},
      {"clock 1\nkey space\nkey space\nidle 100\ntext q\nidle 100\n",
       {},
       RunVerdict::NoWholeGame,
       "quit"},
      {ShortGame(), tight, RunVerdict::NoWholeGame, "within 1000 frames"},
      // Idles that nothing takes still end: the menu is no key wait, the intro is.
      {"clock 1\nidle 1000000000\nidle 1000000000\n", {}, RunVerdict::NoWholeGame, "frames"},
      {"clock 1\nkey space\nidle 1000000000\nidle 1000000000\n",
       {},
       RunVerdict::NoWholeGame,
       "frames"},
      {ShortGame(), noTime, RunVerdict::TooSlow, "longer"},
  };
  for (const auto& c : cases) {
    const RunOutcome run = VerifyRun(c.script, c.limits);
    EXPECT_EQ(run.verdict, c.verdict) << c.script;
    EXPECT_NE(run.message.find(c.says), std::string::npos) << run.message;
    EXPECT_TRUE(run.script.empty());
  }
}

TEST(RunRule, RunsOnThreadsAtOnceEachPlayWithTheShippedTable) {
  // A table in the working folder that money 0 beats would bring the name entry at the
  // program's start: the runs never see it.
  const test::ScratchFolder folder;
  std::ofstream("taxi.top", std::ios::binary) << "\"Low\",-1,\"Low\",-1,\"Low\",-1\r\n";
  constexpr int Threads = 8;
  std::vector<RunOutcome> alone, together(Threads);
  for (int i = 0; i < Threads; ++i) alone.push_back(VerifyRun(test::ShortGameVariant(i)));
  std::vector<std::thread> threads;
  for (int i = 0; i < Threads; ++i) {
    threads.emplace_back([&, i] { together[i] = VerifyRun(test::ShortGameVariant(i)); });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < Threads; ++i) {
    ASSERT_EQ(alone[i].verdict, RunVerdict::Verified) << alone[i].message;
    EXPECT_EQ(alone[i].frames, alone[0].frames + i);
    EXPECT_EQ(together[i].sha256, alone[i].sha256);
    EXPECT_EQ(together[i].frames, alone[i].frames);
    EXPECT_EQ(together[i].script, alone[i].script);
  }
  EXPECT_EQ(alone[0].sha256, VerifyRun(ShortGame()).sha256);
  EXPECT_EQ(test::ReadFile("taxi.top"), "\"Low\",-1,\"Low\",-1,\"Low\",-1\r\n");
}

}  // namespace
}  // namespace hk
