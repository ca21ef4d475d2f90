// What the live front end hears the game wait for while a session replays and once the player
// has taken over: a replay is never paused, and the wait reaches the front end at the first
// live poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "input/script.hpp"
#include "live_backend.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/catalogue.hpp"
#include "practice/session_backend.hpp"
#include "practice/session_input.hpp"

namespace hk {
namespace {

Script Parsed(const std::string& text) {
  Script script;
  std::string error;
  if (!ParseScript(text, script, error)) ADD_FAILURE() << error;
  return script;
}

TEST(SessionAwaiting, TheLiveFrontEndHearsOfTheReplayUntilThePlayerTakesOver) {
  const GameState g{};
  const ScreenId running = ScreenId::MainMenu;
  const Catalogue finnish;
  // Kept input (a take-over) first, then a paced script, then the live keys.
  SessionInput input = SessionInput::FromScript(Parsed("key down\n"));
  // A live key while the script plays is not the game's.
  test::LiveBackend live("text xyz\n");
  SessionBackend session(live, input, SessionSetup{});
  session.beginRun(g, running, finnish, input.polls(), Parsed("key space\n"));
  ASSERT_FALSE(live.heard.empty());
  EXPECT_EQ(live.heard.back(), Awaiting::Replay);

  session.setAwaiting(Awaiting::Choice);
  EXPECT_EQ(session.pollInput().scan, ScanDown);  // the kept input, at full speed
  EXPECT_EQ(live.polls, 0);
  session.setAwaiting(Awaiting::Flight);
  EXPECT_EQ(session.pollInput().character, KeySpace);  // the paced script
  EXPECT_EQ(live.polls, 1) << "the live backend is polled beside the paced script";
  for (Awaiting heard : live.heard) EXPECT_EQ(heard, Awaiting::Replay);

  // The script is used up at this poll: the live key comes, and with it what the game awaits.
  const std::size_t before = live.heard.size();
  EXPECT_EQ(session.pollInput().character, 'z');
  ASSERT_EQ(live.heard.size(), before + 1);
  EXPECT_EQ(live.heard.back(), Awaiting::Flight);
  session.setAwaiting(Awaiting::Line);
  EXPECT_EQ(live.heard.back(), Awaiting::Line);
  session.setAwaiting(Awaiting::Line);
  EXPECT_EQ(live.heard.size(), before + 2) << "an unchanged wait is not told again";
}

}  // namespace
}  // namespace hk
