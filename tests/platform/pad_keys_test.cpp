#include "platform/keys/pad_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/keys/keys.hpp"

namespace hk {
namespace {

bool SameKey(const std::optional<InputItem>& item, const InputItem& key) {
  return item && item->kind == InputItem::Key && item->character == key.character &&
         item->scan == key.scan;
}

// Polls `keys` every 4 ms (a frame of play) from `from` up to `to`, returning the times at
// which a repeat came.
std::vector<double> RepeatTimes(PadKeys& keys, double from, double to) {
  std::vector<double> times;
  for (int step = 0;; ++step) {
    const double now = from + step * 0.004;
    if (now > to) break;
    if (keys.Repeat(now)) times.push_back(now);
  }
  return times;
}

TEST(PadKeys, ControlsStandForTheArrowsSpaceEnterQAndBackspace) {
  const struct {
    PadControl control;
    InputItem key;
  } cases[] = {
      {PadControl::Up, {InputItem::Key, 0, ScanUp}},
      {PadControl::Down, {InputItem::Key, 0, ScanDown}},
      {PadControl::Left, {InputItem::Key, 0, ScanLeft}},
      {PadControl::Right, {InputItem::Key, 0, ScanRight}},
      {PadControl::South, {InputItem::Key, KeySpace, 0}},
      {PadControl::Start, {InputItem::Key, KeyEnter, 0}},
      {PadControl::Back, {InputItem::Key, 'q', 0}},
      {PadControl::LeftShoulder, {InputItem::Key, KeyBackspace, 0}},
  };
  for (const auto& c : cases) {
    PadKeys keys;
    EXPECT_TRUE(SameKey(keys.Button(c.control, true, 1.0), c.key)) << static_cast<int>(c.control);
    EXPECT_FALSE(keys.Button(c.control, false, 1.1)) << "a release sends nothing";
  }
}

TEST(PadKeys, AHeldButtonRepeatsAtAKeyboardsRhythmUntilLetGo) {
  PadKeys keys;
  ASSERT_TRUE(keys.Button(PadControl::Up, true, 10.0));
  const std::vector<double> times = RepeatTimes(keys, 10.0, 10.99);
  // The first repeat half a second after the press, then 30 a second: at 10.5 + k / 30.
  ASSERT_EQ(times.size(), 15u);
  for (std::size_t k = 0; k < times.size(); ++k) {
    const double due = 10.0 + PadFirstRepeatSeconds + static_cast<double>(k) * PadRepeatSeconds;
    EXPECT_GE(times[k], due - 1e-9) << k;
    EXPECT_LT(times[k], due + 0.004) << k;
  }
  EXPECT_FALSE(keys.Button(PadControl::Up, false, 10.99));
  EXPECT_TRUE(RepeatTimes(keys, 10.99, 12.0).empty());
  EXPECT_FALSE(keys.NextRepeat());
}

TEST(PadKeys, OnlyTheControlPressedLastRepeats) {
  PadKeys keys;
  keys.Button(PadControl::Up, true, 0.0);
  keys.Button(PadControl::Left, true, 0.2);
  EXPECT_NEAR(*keys.NextRepeat(), 0.7, 1e-9) << "the new press starts the wait again";
  EXPECT_TRUE(SameKey(keys.Repeat(0.7), PadKeyItem(PadControl::Left)));
  // Letting go of the earlier one leaves the repeat running.
  keys.Button(PadControl::Up, false, 0.72);
  EXPECT_TRUE(SameKey(keys.Repeat(0.74), PadKeyItem(PadControl::Left)));
  // Letting go of the repeating one ends the repeats, as on a keyboard, even with another held.
  keys.Button(PadControl::Up, true, 0.75);
  keys.Button(PadControl::Up, false, 0.76);
  EXPECT_TRUE(RepeatTimes(keys, 0.76, 2.0).empty());
  EXPECT_FALSE(keys.Button(PadControl::Left, true, 2.0)) << "Left was held all along";
}

TEST(PadKeys, ALatePollTakesOneRepeatNotABurst) {
  PadKeys keys;
  keys.Button(PadControl::South, true, 0.0);
  EXPECT_TRUE(keys.Repeat(2.0));
  EXPECT_FALSE(keys.Repeat(2.0));
  EXPECT_NEAR(*keys.NextRepeat(), 2.0 + PadRepeatSeconds, 1e-9);
}

TEST(PadKeys, TheStickPressesPastOneLevelAndLetsGoBelowAnother) {
  // Each step moves the stick on the horizontal axis and names the key it sends (Idle: none)
  // and the direction held afterwards (0 none, -1 left, +1 right).
  const struct {
    int position;
    InputItem::Kind sends;
    std::uint8_t scan;
    int held;
  } steps[] = {
      {0, InputItem::Idle, 0, 0},
      {StickReleaseLevel, InputItem::Idle, 0, 0},    // inside the dead zone
      {StickPressLevel - 1, InputItem::Idle, 0, 0},  // not yet
      {StickPressLevel, InputItem::Key, ScanRight, 1},
      {32767, InputItem::Idle, 0, 1},                  // further out: still the same press
      {StickReleaseLevel, InputItem::Idle, 0, 1},      // back between the levels: held
      {StickReleaseLevel - 1, InputItem::Idle, 0, 0},  // let go
      {StickPressLevel, InputItem::Key, ScanRight, 1},
      {-32768, InputItem::Key, ScanLeft, -1},  // straight across
      {-StickReleaseLevel, InputItem::Idle, 0, -1},
      {0, InputItem::Idle, 0, 0},
  };
  PadKeys keys;
  double now = 0;
  for (const auto& s : steps) {
    now += 0.1;
    const std::optional<InputItem> item = keys.StickX(s.position, now);
    if (s.sends == InputItem::Idle) {
      EXPECT_FALSE(item) << s.position;
    } else {
      EXPECT_TRUE(SameKey(item, {InputItem::Key, 0, s.scan})) << s.position;
    }
    // Whichever direction is held repeats; none held, none repeats.
    if (s.held == 0) {
      EXPECT_FALSE(keys.NextRepeat()) << s.position;
    } else {
      EXPECT_TRUE(keys.NextRepeat()) << s.position;
    }
  }
}

TEST(PadKeys, StickAndDPadTogetherAreOneHeldDirection) {
  PadKeys keys;
  EXPECT_TRUE(SameKey(keys.StickY(-32768, 0.0), PadKeyItem(PadControl::Up)));
  EXPECT_FALSE(keys.Button(PadControl::Up, true, 0.1)) << "already held by the stick";
  keys.StickY(0, 0.2);
  EXPECT_TRUE(keys.NextRepeat()) << "the D-pad still holds it";
  keys.Button(PadControl::Up, false, 0.3);
  EXPECT_FALSE(keys.NextRepeat());
  EXPECT_TRUE(SameKey(keys.StickY(32767, 0.4), PadKeyItem(PadControl::Down)));
}

TEST(PadKeys, AnUnpluggedControllerLetsGoOfEverything) {
  PadKeys keys;
  keys.Button(PadControl::Right, true, 0.0);
  keys.StickY(32767, 0.1);
  keys.ReleaseAll();
  EXPECT_TRUE(RepeatTimes(keys, 0.1, 2.0).empty());
  // Pressed again afterwards, each sends its key anew.
  EXPECT_TRUE(keys.Button(PadControl::Right, true, 2.0));
  EXPECT_TRUE(keys.StickY(32767, 2.1));
}

}  // namespace
}  // namespace hk
