// The keyboard: polling and waiting for key events.
#include "platform/keys/keyboard.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/keys/keys.hpp"
#include "platform/surface/screen.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::TestBackend;

TEST(Keyboard, PollTakesOneEventAtATimeInOrder) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  backend.key('a');
  backend.extended(ScanUp);
  backend.idle();
  backend.key(' ');
  backend.key('\x84');

  EXPECT_TRUE(keyboard.PollKey().is('a'));
  const KeyCode up = keyboard.PollKey();
  EXPECT_TRUE(up.isExtended(ScanUp));
  // The length is given because the first byte is zero, and a plain literal would end there.
  EXPECT_EQ(up.view(), std::string_view("\0\x48", 2));
  // An idle poll is empty too, so only InputEnded tells a quiet moment from the end.
  EXPECT_TRUE(keyboard.PollKey().empty());
  EXPECT_FALSE(keyboard.InputEnded());
  EXPECT_TRUE(keyboard.PollKey().is(' '));
  EXPECT_TRUE(keyboard.PollKey().is('\x84'));
  EXPECT_EQ(backend.polls, 5);

  EXPECT_TRUE(keyboard.PollKey().empty());  // the script is used up
  EXPECT_TRUE(keyboard.InputEnded());
  backend.key('z');  // nothing after the end is taken
  EXPECT_TRUE(keyboard.PollKey().empty());
  EXPECT_TRUE(keyboard.InputEnded());
  // The sixth poll found the end. Later calls return empty without asking the backend, which is
  // why 'z' adds no poll.
  EXPECT_EQ(backend.polls, 6);
}

TEST(Keyboard, WaitKeyPresentsAndSleepsBetweenEmptyPolls) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  backend.idle(3);
  backend.extended(ScanRight);
  EXPECT_TRUE(keyboard.WaitKey().isExtended(ScanRight));
  EXPECT_EQ(backend.polls, 4);
  EXPECT_EQ(backend.presents, 3);
  EXPECT_EQ(backend.waits, 3);

  backend.idle(2);
  EXPECT_TRUE(keyboard.WaitKey().empty());
  EXPECT_TRUE(keyboard.InputEnded());
  EXPECT_EQ(backend.waits, 5);
  EXPECT_TRUE(keyboard.WaitKey().empty());
  // Four polls before, then two idle ones and the one that meets the end make seven; the last
  // WaitKey returns at once without polling or sleeping.
  EXPECT_EQ(backend.polls, 7);
}

}  // namespace
}  // namespace hk
