/*
 * Checks that a sequence of polls, key waits and clock readings is recorded as the expected script
 * text, and that the same text played back gives the same inputs. The small helpers build the
 * steps, Record feeds them to an InputRecorder that writes into a string, and the tests either
 * compare that string or parse it and poll a HeadlessBackend. An idle poll directly followed by a
 * key wait leaves no trace in the script, and both tests depend on that rule.
 */
#include "input/recorder.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backend/headless/headless_backend.hpp"
#include "input/script.hpp"
#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// The literals are joined at compile time, so HK_VERSION has to expand to a string literal. Even a
// recording without steps consists of this line.
const std::string Heading = "# holvikiituri " HK_VERSION " input script\n";

// What the game did, step by step: polls with their results, key-wait sleeps, clock readings.
struct Step {
  // The kind decides which other field counts: item for Poll, seconds for Clock, neither for Wait.
  enum Kind { Poll, Wait, Clock } kind;
  InputItem item{};
  double seconds = 0;
};

Step Idle() {
  return {Step::Poll, {InputItem::Idle, 0, 0}};
}
Step Key(std::uint8_t c) {
  return {Step::Poll, {InputItem::Key, c, 0}};
}
// An arrow has character 0 and its scan code, a typed key the reverse; the replay test compares
// both fields.
Step Arrow(std::uint8_t scan) {
  return {Step::Poll, {InputItem::Key, 0, scan}};
}
Step Wait() {
  return {Step::Wait};
}
Step ClockAt(double s) {
  return {Step::Clock, {}, s};
}

std::string Record(const std::vector<Step>& steps) {
  std::ostringstream out;
  {
    // The inner block destroys the recorder before the string is read. A run's count is settled
    // only when the run ends, and in the "idle run" case nothing but the destruction ends it.
    InputRecorder recorder(out);
    for (const Step& s : steps) {
      if (s.kind == Step::Poll) recorder.Poll(s.item);
      if (s.kind == Step::Wait) recorder.KeyWait();
      if (s.kind == Step::Clock) recorder.Clock(s.seconds);
    }
  }
  return out.str();
}

TEST(Recorder, WritesRunsOfPollsAndClockLines) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string script;  // after the heading
  } cases[] = {
      {"nothing", {}, ""},
      {"idle run", {Idle(), Idle(), Idle()}, "idle 3\n"},
      {"keys between idles",
       {Idle(), Idle(), Arrow(ScanUp), Idle(), Key(' ')},
       "idle 2\nkey up\nidle 1\nkey space\n"},
      {"repeated key as one line with a count",
       {Arrow(ScanLeft), Arrow(ScanLeft), Arrow(ScanLeft), Arrow(ScanRight)},
       "key left 3\nkey right\n"},
      {"named keys",
       {Key(KeyEnter), Key(KeyEscape), Key(KeyBackspace), Arrow(ScanDown)},
       "key enter\nkey esc\nkey backspace\nkey down\n"},
      {"typed characters as one text line, code page 437 as UTF-8",
       {Key('M'), Key(0x84), Key('t'), Key(0x94)},
       "text M\xC3\xA4t\xC3\xB6\n"},
      {"space splits typed text", {Key('a'), Key(' '), Key('b')}, "text a\nkey space\ntext b\n"},
      {"q in play is text", {Idle(), Key('q')}, "idle 1\ntext q\n"},
      {"empty polls of key waits are left out",
       {Idle(), Wait(), Idle(), Wait(), Key(' '), Idle(), Idle()},
       "key space\nidle 2\n"},
      {"typing with key waits keeps one text line",
       {Key('A'), Idle(), Wait(), Key('n'), Idle(), Wait(), Key('u'), Key(KeyEnter)},
       "text Anu\nkey enter\n"},
      {"a wait after a key takes nothing back", {Idle(), Key('x'), Wait()}, "idle 1\ntext x\n"},
      {"clock before the first poll", {ClockAt(45296.5), Idle()}, "clock 45296.5\nidle 1\n"},
      {"clock closes the idle run before it",
       {Idle(), Idle(), ClockAt(3600), Idle()},
       "idle 2\nclock 3600\nidle 1\n"},
      {"clock keeps every digit", {ClockAt(0.1 + 0.2)}, "clock 0.30000000000000004\n"},
      {"clock just after midnight is written without an exponent",
       {ClockAt(1e-05)},
       "clock 0.00001\n"},
      {"the end of input is not written",
       {Idle(), {Step::Poll, {InputItem::End, 0, 0}}},
       "idle 1\n"},
  };
  for (const Case& c : cases) {
    // The whole text is compared, so a stray extra line fails as much as a missing one.
    EXPECT_EQ(Record(c.steps), Heading + c.script) << c.what;
  }
}

// A headless run of the recorded script takes the same poll results, clock readings included,
// except the empty polls of key waits, which key waits pass over anyway.
TEST(Recorder, HeadlessReplayTakesTheSameInputs) {
  const std::vector<Step> steps = {
      ClockAt(1234.25), Idle(),        Wait(),   Key(' '),          Idle(), Idle(),
      Arrow(ScanUp),    Arrow(ScanUp), Idle(),   Key('q'),          Idle(), Wait(),
      ClockAt(99.75),   Key(0x84),     Key('b'), Key(KeyBackspace), Idle(), Idle(),
      Wait(),           Key(KeyEnter), Idle(),   ClockAt(2.5e-05),  Idle(),
  };
  Script script;
  std::string error;
  const std::string text = Record(steps);
  ASSERT_TRUE(ParseScript(text, script, error)) << error << "\n" << text;
  HeadlessBackend replay(script);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.kind == Step::Clock) {
      // Compared exactly, so the written digits must give back the same double. 2.5e-05 also has
      // to be written in plain decimals, as the parser refuses exponents.
      EXPECT_EQ(replay.secondsSinceMidnight(), s.seconds) << "step " << i;
      continue;
    }
    if (s.kind == Step::Wait) continue;
    // The script has no line for this poll. Steps 1 and 2 are such a pair: polling for step 1
    // would already take the space of step 3 and shift every later comparison.
    if (s.item.kind == InputItem::Idle && i + 1 < steps.size() && steps[i + 1].kind == Step::Wait)
      continue;
    const InputItem got = replay.pollInput();
    EXPECT_EQ(got.kind, s.item.kind) << "step " << i;
    EXPECT_EQ(got.character, s.item.character) << "step " << i;
    EXPECT_EQ(got.scan, s.item.scan) << "step " << i;
  }
  // One poll beyond the steps shows that the script holds nothing more than was recorded.
  EXPECT_EQ(replay.pollInput().kind, InputItem::End);
}

}  // namespace
}  // namespace hk
