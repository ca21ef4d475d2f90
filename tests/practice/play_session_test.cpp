// Sessions of play against a scripted player: a take-over's recording and a practice run's
// recording after rewinds replay headless to the session's own end; a practice run keeps no
// name in taxi.top; a ghost changes no picture the game draws.
#include "practice/play_session.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "input/key_names.hpp"
#include "input/recorder.hpp"
#include "inspect/dumps.hpp"
#include "inspect/frame_seeker.hpp"
#include "practice/ghost.hpp"
#include "practice/live_backend.hpp"
#include "practice/session_input.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::LiveBackend;
using test::SourceDir;
using test::SurfaceDigest;

// Polls `from` + 1 .. `from` + `count` of `script` as script text: the player goes on as the
// script does.
std::string PollsOf(const Script& script, long from, long count) {
  const SessionInput input = SessionInput::FromScript(script, from + count);
  std::string text;
  for (long i = from; i < input.polls(); ++i) {
    const InputItem& item = input.poll(i);
    if (item.kind == InputItem::Idle) {
      text += "idle 1\n";
    } else if (const char* name = ScriptKeyName(item)) {
      text += std::string("key ") + name + "\n";
    } else {
      text += std::string("text ") + static_cast<char>(item.character) + "\n";
    }
  }
  return text;
}

Script Load(const std::string& name) {
  Script script;
  std::string error;
  EXPECT_TRUE(LoadScriptFile((SourceDir() / name).string(), script, error)) << error;
  return script;
}

// The first frame on whose end the program waits in `screen`.
int FirstFrameWaitingIn(const Script& script, ScreenId screen) {
  const FrameSeeker seeker(script, test::ShippedScores());
  for (int f = 1; f <= seeker.frames(); ++f) {
    if (seeker.summaries()[static_cast<std::size_t>(f - 1)].waiting == screen) return f;
  }
  ADD_FAILURE() << "no frame waits in that screen";
  return 0;
}

// The session's end as the headless replay of its recording must show it.
void ExpectRecordingReplaysToTheEnd(PlaySession& session, ScreenId waiting,
                                    const std::string& scores) {
  test::PlaySetup setup;
  setup.inMemory = true;
  setup.files = {{"taxi.top", scores}};
  const test::PlayResult again = test::PlayScriptText(session.recording(), setup);
  ASSERT_TRUE(again.problem.empty()) << again.problem;
  EXPECT_EQ(StateJson(again.state(), again.waiting), StateJson(session.state(), waiting));
  EXPECT_EQ(SurfaceDigest(again.screen()), SurfaceDigest(session.services().screen));
}

class Session : public test::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    std::ofstream("taxi.top", std::ios::binary) << test::ShippedScores();
  }
};

TEST_F(Session, TakeOverRecordingStartsWithTheScriptAndReplaysToTheSameEnd) {
  const Script game = Load("tests/replays/game.script");
  const int menu = FirstFrameWaitingIn(game, ScreenId::MainMenu);
  const int flight = FirstFrameWaitingIn(game, ScreenId::PlayNewLevel) + 300;
  const int names = FirstFrameWaitingIn(game, ScreenId::CheckHighScores) + 1;
  for (const int n : {menu, flight, names}) {
    SCOPED_TRACE("take-over " + std::to_string(n));
    std::ofstream("taxi.top", std::ios::binary) << test::ShippedScores();
    LiveBackend live(
        "key up 25\nidle 400\nkey space\nidle 30\ntext Pelaaja\nkey enter\nidle 600\n");
    PlaySession session(live, SessionInput::FromScript(game, n), {}, SessionSetup{}, {});
    const ProgramEnd end = session.run();
    const std::string recording = session.recording();
    Script recorded;
    std::string error;
    ASSERT_TRUE(ParseScript(recording, recorded, error)) << error;
    EXPECT_EQ(SessionInput::FromScript(recorded, n).text(RecordingHeading),
              SessionInput::FromScript(game, n).text(RecordingHeading));
    ExpectRecordingReplaysToTheEnd(session, end.waiting, test::ShippedScores());
  }
}

TEST_F(Session, RewindStepsBackThreeSecondsAndTheRecordingReplaysToTheSamePicture) {
  const Script game = Load("tests/replays/game.script");
  // Deep in the first flight: every poll is a frame of 4 ms, three seconds are 750 of them.
  const int n = FirstFrameWaitingIn(game, ScreenId::PlayNewLevel) + 1000;
  // The player flies on as the script did for 400 frames, then rewinds; after a rewind the
  // player flies on as the script did from there (so that the taxi does not crash).
  const std::string on = PollsOf(game, n, 400);
  const long back = n + 400 - 750;  // where one step back lands
  struct Case {
    std::string keys;
    long kept;  // polls of the recording before the last 200
  };
  const Case cases[] = {
      {"key backspace\n", back},
      // Held: the repeat that follows at once does not step again; a tenth of a second later
      // neither; half a second later it does. A press that does not step is an empty poll.
      {"key backspace 2\n", back + 1},
      {"key backspace\n" + PollsOf(game, back, 25) + "key backspace\n", back + 25 + 1},
      {"key backspace\n" + PollsOf(game, back, 125) + "key backspace\n", back + 125 - 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.substr(0, 40));
    LiveBackend live(on + c.keys + PollsOf(game, c.kept, 200));
    SessionSetup setup;
    setup.practice = true;
    PlaySession session(live, SessionInput::FromScript(game, n), {}, setup, test::ShippedScores());
    const ProgramEnd end = session.run();
    const std::string recording = session.recording();
    EXPECT_EQ(recording.rfind("# " + PracticeHeading() + "\n", 0), 0u) << recording.substr(0, 80);
    EXPECT_NE(recording.find("\n# rewound: polls "), std::string::npos);
    Script recorded;
    std::string error;
    ASSERT_TRUE(ParseScript(recording, recorded, error)) << error;
    EXPECT_EQ(SessionInput::FromScript(recorded).polls(), c.kept + 200);
    ExpectRecordingReplaysToTheEnd(session, end.waiting, test::ShippedScores());
  }
}

TEST_F(Session, PracticeShowsTheNameEntryButKeepsNoNameInTaxiTop) {
  const Script game = Load("tests/replays/game.script");
  const int names = FirstFrameWaitingIn(game, ScreenId::CheckHighScores);
  for (const bool practice : {false, true}) {
    SCOPED_TRACE(practice ? "practice" : "a game");
    std::ofstream("taxi.top", std::ios::binary) << test::ShippedScores();
    LiveBackend live("text Harjoittelija\nkey enter\nidle 5\n");
    PresentationExtras extras;
    SessionSetup setup;
    setup.practice = practice;
    setup.extras = &extras;
    std::optional<std::string> scores;
    if (practice) scores = test::ShippedScores();
    PlaySession session(live, SessionInput::FromScript(game, names), {}, setup, scores);
    session.run();
    // The rules ran their course: the name went into the table the run reads.
    EXPECT_EQ(session.state().highScores.entries[0].name.view(), "Harjoittelija");
    const std::string kept = test::ReadFile("taxi.top");
    if (practice) {
      EXPECT_EQ(kept, test::ShippedScores());
      EXPECT_NE(extras.status.find("taxi.top"), std::string::npos) << extras.status;
    } else {
      EXPECT_NE(kept.find("Harjoittelija"), std::string::npos) << kept;
    }
  }
}

TEST_F(Session, AGhostIsDrawnBesideThePictureNeverInIt) {
  const Script flight = Load("tests/replays/level01.script");
  const Script landing = Load("tests/e2e/scripts/play_landing_exit.script");
  const GhostTrack ghostOfOther = RecordGhost(landing, test::ShippedScores());
  const GhostTrack ghostOfItself = RecordGhost(flight, test::ShippedScores());
  ASSERT_GT(ghostOfOther.frames(1), 0);
  ASSERT_GT(ghostOfItself.frames(1), 0);

  // The whole flight replayed at the game's pace, without a ghost and with each.
  struct Run {
    std::vector<std::uint64_t> digests;
    std::vector<GhostMark> ghosts;
    std::vector<GhostMark> taxis;  // where the run's own taxi stood at each present
  };
  const auto play = [&](const GhostTrack* ghost) {
    // At the game's pace the live input is polled beside every poll replayed; it ends with
    // them.
    LiveBackend live("idle " + std::to_string(SessionInput::FromScript(flight).polls()) + "\n");
    live.keepDigests = true;
    PresentationExtras extras;
    live.extras = &extras;
    SessionSetup setup;
    setup.ghost = ghost;
    setup.extras = &extras;
    PlaySession session(live, SessionInput{}, flight, setup, {});
    live.watched = &session.state();
    session.run();
    return Run{live.digests, live.ghosts, live.taxis};
  };
  const Run alone = play(nullptr);
  const Run withOther = play(&ghostOfOther);
  const Run withItself = play(&ghostOfItself);
  EXPECT_EQ(withOther.digests, alone.digests);
  EXPECT_EQ(withItself.digests, alone.digests);

  // A flight's own ghost stands on its taxi at every frame of play; another flight's is shown
  // as long as both fly level 1, and stands elsewhere.
  long itself = 0, others = 0, elsewhere = 0;
  for (std::size_t i = 0; i < withItself.ghosts.size(); ++i) {
    if (withItself.ghosts[i].shown) {
      ++itself;
      EXPECT_EQ(withItself.ghosts[i], withItself.taxis[i]) << "present " << i;
    }
    if (withOther.ghosts[i].shown) {
      ++others;
      elsewhere += !(withOther.ghosts[i] == withOther.taxis[i]);
    }
  }
  EXPECT_GT(itself, 1000);
  EXPECT_EQ(others, std::min(itself, ghostOfOther.frames(1)));
  EXPECT_GT(elsewhere, 0);
}

}  // namespace
}  // namespace hk
