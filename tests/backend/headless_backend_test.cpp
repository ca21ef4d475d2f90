/*
 * Checks how a headless backend plays back script text: which input item each poll yields, what
 * the time of day reads after it, and how its running time advances. Each test parses a short
 * script into a fresh backend, so no state passes between tests. The clock cases record a poll
 * together with the time read right after it, since a clock line takes effect between polls.
 */
#include "backend/headless/headless_backend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/script.hpp"
#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// A parse error marks the test as failed but does not stop it, because a fatal assertion cannot be
// used in a function that returns a value.
HeadlessBackend FromText(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error;
  return HeadlessBackend(std::move(script));
}

// What one poll gave and the clock right after it.
struct Poll {
  char what;  // '.' idle, 'k' key, 'E' end
  double clock;
  bool operator==(const Poll&) const = default;
};

void PrintTo(const Poll& p, std::ostream* os) {
  *os << p.what << "@" << p.clock;
}

std::vector<Poll> PollAll(HeadlessBackend& b, int polls) {
  std::vector<Poll> out;
  for (int i = 0; i < polls; ++i) {
    // The poll must come before the clock is read, since taking an item can move the clock.
    const InputItem it = b.pollInput();
    out.push_back({it.kind == InputItem::Idle  ? '.'
                   : it.kind == InputItem::Key ? 'k'
                                               : 'E',
                   b.secondsSinceMidnight()});
  }
  return out;
}

TEST(HeadlessBackend, ClockLinesApplyOnceThePollBeforeThemIsTaken) {
  struct Case {
    const char* name;
    std::string script;
    double atStart;
    // Its length also sets how many polls are made, so trailing 'E' entries check the end of the
    // script.
    std::vector<Poll> polls;
  };
  const Case cases[] = {
      {"no clock", "idle 1\n", 0, {{'.', 0}, {'E', 0}}},
      {"leading clocks apply at once, the last wins",
       "clock 5\nclock 7\nidle 1\n",
       7,
       {{'.', 7}, {'E', 7}}},
      {"after the last poll of a counted idle",
       "idle 2\nclock 9\nkey up\n",
       0,
       {{'.', 0}, {'.', 9}, {'k', 9}, {'E', 9}}},
      {"between key events of one line",
       "key space 2\nclock 3.5\ntext ab\nclock 4\n",
       0,
       {{'k', 0}, {'k', 3.5}, {'k', 3.5}, {'k', 4}, {'E', 4}}},
      {"comments between do not delay it",
       "idle 1\n# note\n\nclock 8\nidle 1\n",
       0,
       {{'.', 8}, {'.', 8}}},
      {"a zero count in between", "idle 1\nidle 0\nclock 6\nidle 1\n", 0, {{'.', 6}, {'.', 6}}},
      {"only clocks", "clock 2\n", 2, {{'E', 2}, {'E', 2}}},
  };
  // In "idle 2, clock 9, key up" the first idle reads 0 and the second already reads 9, before the
  // key is polled.
  for (const Case& c : cases) {
    HeadlessBackend b = FromText(c.script);
    // Read before any poll, so only leading clock lines can have counted.
    EXPECT_EQ(b.secondsSinceMidnight(), c.atStart) << c.name;
    EXPECT_EQ(PollAll(b, static_cast<int>(c.polls.size())), c.polls) << c.name;
  }
}

TEST(HeadlessBackend, GivesTheItemsInOrderThenEndForever) {
  // The two UTF-8 bytes of ä must arrive as one key, character 132 in code page 437.
  HeadlessBackend b = FromText("key left 2\nidle 1\ntext \xC3\xA4\nkey enter\n");
  const InputItem expected[] = {
      {InputItem::Key, 0, ScanLeft}, {InputItem::Key, 0, ScanLeft}, {InputItem::Idle, 0, 0},
      {InputItem::Key, 132, 0},      {InputItem::Key, KeyEnter, 0}, {InputItem::End, 0, 0},
      {InputItem::End, 0, 0},        {InputItem::End, 0, 0},
  };
  for (const InputItem& e : expected) {
    const InputItem got = b.pollInput();
    EXPECT_EQ(got.kind, e.kind);
    EXPECT_EQ(got.character, e.character);
    EXPECT_EQ(got.scan, e.scan);
  }
}

TEST(HeadlessBackend, HugeCountsAreCountedNotExpanded) {
  HeadlessBackend b = FromText("idle 1000000000\n");
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.pollInput().kind, InputItem::Idle);
}

TEST(HeadlessBackend, TimeIsVirtualAndOnlyMovesForward) {
  HeadlessBackend b = FromText("");
  EXPECT_EQ(b.now(), 0);
  b.sleepUntil(2.5);
  EXPECT_EQ(b.now(), 2.5);
  // A target already past leaves the time at 2.5 instead of turning it back.
  b.sleepUntil(1.0);
  EXPECT_EQ(b.now(), 2.5);
  b.pollInput();
  b.waitForInput();
  b.paceFrame(100);
  EXPECT_EQ(b.now(), 2.5);
}

}  // namespace
}  // namespace hk
