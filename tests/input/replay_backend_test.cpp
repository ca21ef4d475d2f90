// "Replay, then keyboard": the script's keys first, the live keys after, and what the live
// front end hears the game wait for.
#include "input/replay_backend.hpp"

#include <gtest/gtest.h>

#include <string>

#include "input/script.hpp"
#include "platform/keys/keys.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

TEST(ReplayBackend, TheLiveFrontEndHearsOfTheReplayUntilTheKeyboardTakesOver) {
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("key space\nidle 1\n", script, error)) << error;
  test::TestBackend live;
  live.endWhenEmpty = false;
  live.key('x');  // a live key while the script plays: not the game's
  live.key('y');
  live.key('z');
  ReplayBackend replay(live, script);
  EXPECT_EQ(live.awaiting, Awaiting::Replay);

  replay.setAwaiting(Awaiting::Choice);
  EXPECT_EQ(live.awaiting, Awaiting::Replay);
  const InputItem space = replay.pollInput();
  EXPECT_EQ(space.character, KeySpace);
  replay.setAwaiting(Awaiting::Flight);
  EXPECT_EQ(replay.pollInput().kind, InputItem::Idle);
  EXPECT_EQ(live.awaiting, Awaiting::Replay);
  EXPECT_TRUE(replay.replaying());

  // The script is used up at this poll: the live key comes, and with it what the game awaits.
  const InputItem taken = replay.pollInput();
  EXPECT_EQ(taken.character, 'z');
  EXPECT_FALSE(replay.replaying());
  EXPECT_EQ(live.awaiting, Awaiting::Flight);
  replay.setAwaiting(Awaiting::Line);
  EXPECT_EQ(live.awaiting, Awaiting::Line);
}

}  // namespace
}  // namespace hk
