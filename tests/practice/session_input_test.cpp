// A session's input: cut after any poll, written as a script that reads back to the same
// polls and clock, with its notes.
#include "practice/session_input.hpp"

#include <gtest/gtest.h>

#include <string>

#include "input/recorder.hpp"

namespace hk {
namespace {

Script Parsed(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error;
  return script;
}

// The polls and the clock after each as text, to compare two inputs.
std::string Polls(const SessionInput& input) {
  std::string out = "clock " + std::to_string(input.clockAfter(0)) + "\n";
  for (long i = 0; i < input.polls(); ++i) {
    const InputItem& p = input.poll(i);
    out += std::to_string(p.kind) + "/" + std::to_string(p.character) + "/" +
           std::to_string(p.scan) + " clock " + std::to_string(input.clockAfter(i + 1)) + "\n";
  }
  return out;
}

TEST(SessionInput, CutAfterAnyPollWritesAScriptOfThosePolls) {
  const Script script = Parsed(
      "clock 100\n"
      "idle 3\n"
      "key up 2\n"
      "clock 200.25\n"
      "text abc\n"
      "idle 2\n"
      "clock 300\n"
      "clock 301\n"
      "key enter\n");
  const SessionInput whole = SessionInput::FromScript(script);
  ASSERT_EQ(whole.polls(), 11);
  // A cut inside an idle run, inside a key's repeats, right after the poll that a clock line
  // follows (the clock belongs to the cut), inside a text, and after everything.
  for (const long cut : {0L, 2L, 4L, 5L, 7L, 10L, 11L, 20L}) {
    SCOPED_TRACE("cut after poll " + std::to_string(cut));
    const SessionInput taken = SessionInput::FromScript(script, cut);
    EXPECT_EQ(taken.polls(), std::min(cut, whole.polls()));
    SessionInput trimmed = whole;
    trimmed.cut(cut);
    EXPECT_EQ(Polls(trimmed), Polls(taken));
    for (long i = 0; i < taken.polls(); ++i) {
      EXPECT_EQ(taken.poll(i).character, whole.poll(i).character);
      EXPECT_EQ(taken.clockAfter(i + 1), whole.clockAfter(i + 1));
    }
    const std::string text = taken.text(RecordingHeading);
    EXPECT_EQ(Polls(SessionInput::FromScript(Parsed(text))), Polls(taken)) << text;
  }
}

TEST(SessionInput, KeepsWhatTheGameReadsAndNotesWhereTheyStand) {
  SessionInput input;
  input.readClock(36000);
  input.addPoll({InputItem::Key, ' ', 0});
  input.addPoll({InputItem::Idle, 0, 0});
  input.takeBackIdle();  // an empty poll before a key wait's sleep
  input.addPoll({InputItem::Key, ' ', 0});
  input.takeBackIdle();    // a key is never taken back
  input.readClock(36000);  // the same reading again writes nothing
  input.addPoll({InputItem::Idle, 0, 0});
  input.addPoll({InputItem::Idle, 0, 0});
  input.note("first note");
  input.addPoll({InputItem::Key, 0, 72});
  input.cut(3);  // the note moves back with the cut
  input.note("second note");
  input.readClock(40000.5);
  input.addPoll({InputItem::Key, 'q', 0});
  EXPECT_EQ(input.text("a heading"),
            "# a heading\n"
            "clock 36000\n"
            "key space 2\n"
            "clock 36000\n"
            "idle 1\n"
            "# first note\n"
            "# second note\n"
            "clock 40000.5\n"
            "text q\n");
}

}  // namespace
}  // namespace hk
