/*
 * Checks how a game controller's buttons and stick turn into key presses. PadKeys takes each
 * change with its time and returns the control that is newly pressed, if any, and PadKeyItem then
 * gives the key for that control on the current screen. While something is held, Repeat returns it
 * again once its time has come, and NextRepeat tells whether a repeat is pending. Held state
 * carries over from call to call, so the order of calls matters, and the tests pass the times
 * themselves instead of reading a clock.
 */
#include "platform/keys/pad_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// A missing item matches nothing, and the kind is compared as well, so an item that is not a key
// cannot pass on equal codes.
bool SameKey(const std::optional<InputItem>& item, const InputItem& key) {
  return item && item->kind == InputItem::Key && item->character == key.character &&
         item->scan == key.scan;
}

TEST(PadKeys, ControlsStandForTheArrowsSpaceAndQAndStartForTheKeyThatGoesOn) {
  constexpr InputItem Space = InputItem::Character(KeySpace);
  constexpr InputItem Enter = InputItem::Character(KeyEnter);
  // In these cases only Start changes with the screen: Space to choose or go on, Enter to finish a
  // line, and no key in flight, in a replay or when nothing is awaited.
  const struct {
    PadControl control;
    Awaiting awaiting;
    std::optional<InputItem> key;
  } cases[] = {
      {PadControl::Up, Awaiting::Flight, InputItem::Extended(ScanUp)},
      {PadControl::Down, Awaiting::Choice, InputItem::Extended(ScanDown)},
      {PadControl::Left, Awaiting::Line, InputItem::Extended(ScanLeft)},
      {PadControl::Right, Awaiting::Flight, InputItem::Extended(ScanRight)},
      {PadControl::South, Awaiting::Flight, Space},
      {PadControl::South, Awaiting::Line, Space},
      {PadControl::Back, Awaiting::Flight, InputItem::Character('q')},
      {PadControl::Start, Awaiting::Choice, Space},
      {PadControl::Start, Awaiting::GoOn, Space},
      {PadControl::Start, Awaiting::Line, Enter},
      {PadControl::Start, Awaiting::Flight, std::nullopt},  // the front end pauses
      {PadControl::Start, Awaiting::Nothing, std::nullopt},
      {PadControl::Start, Awaiting::Replay, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.control) << " awaiting " << static_cast<int>(c.awaiting));
    const std::optional<InputItem> item = PadKeyItem(c.control, c.awaiting);
    EXPECT_EQ(item.has_value(), c.key.has_value());
    if (c.key) {
      EXPECT_TRUE(SameKey(item, *c.key));
    }
    PadKeys keys;
    // The press is reported even where PadKeyItem gives no key, so the front end still learns of
    // Start in flight and can pause.
    EXPECT_EQ(keys.Button(c.control, true, 1.0), c.control);
    EXPECT_FALSE(keys.Button(c.control, false, 1.1)) << "a release sends nothing";
  }
}

TEST(PadKeys, DirectionsAndTheSouthButtonRepeatStartAndBackDoNot) {
  for (PadControl control : {PadControl::Up, PadControl::South}) {
    PadKeys keys;
    keys.Button(control, true, 0.0);
    // The first repeat is due half a second after the press: nothing at 0.49, the control again at
    // 0.5. Letting go cancels what is pending.
    EXPECT_FALSE(keys.Repeat(0.49));
    EXPECT_EQ(keys.Repeat(0.5), control);
    keys.Button(control, false, 0.51);
    EXPECT_FALSE(keys.NextRepeat());
  }
  for (PadControl control : {PadControl::Start, PadControl::Back}) {
    PadKeys keys;
    keys.Button(PadControl::Left, true, 0.0);
    // Left is still down, but the later press takes over the repeat and does not repeat itself, so
    // nothing is pending.
    keys.Button(control, true, 0.1);
    EXPECT_FALSE(keys.NextRepeat()) << "the held direction stops repeating, as on a keyboard";
    EXPECT_FALSE(keys.Repeat(2.0));
  }
}

TEST(PadKeys, TheStickPressesPastOneLevelAndLetsGoBelowAnother) {
  // Each step moves the stick on the horizontal axis and names the direction it presses (none
  // when it presses nothing new) and the direction held afterwards (0 none, -1 left, +1 right).
  constexpr std::optional<PadControl> None, Left = PadControl::Left, Right = PadControl::Right;
  const struct {
    int position;
    std::optional<PadControl> pressed;
    int held;
  } steps[] = {
      {0, None, 0},
      {StickReleaseLevel, None, 0},    // inside the dead zone
      {StickPressLevel - 1, None, 0},  // not yet
      {StickPressLevel, Right, 1},
      {32767, None, 1},                  // further out: still the same press
      {StickReleaseLevel, None, 1},      // back between the levels: held
      {StickReleaseLevel - 1, None, 0},  // let go
      {StickPressLevel, Right, 1},
      {-32768, Left, -1},  // straight across
      {-StickReleaseLevel, None, -1},
      {0, None, 0},
  };
  // One object goes through all the steps, because the result depends on what is already held:
  // StickReleaseLevel presses nothing from rest but keeps an earlier press to the right.
  PadKeys keys;
  double now = 0;
  for (const auto& s : steps) {
    now += 0.1;
    const std::optional<PadControl> pressed = keys.StickX(s.position, now);
    EXPECT_EQ(pressed, s.pressed) << s.position;
    // Whichever direction is held repeats; none held, none repeats.
    if (s.held == 0) {
      // A pending repeat stands in for the held direction, which is not asked for directly.
      EXPECT_FALSE(keys.NextRepeat()) << s.position;
    } else {
      EXPECT_TRUE(keys.NextRepeat()) << s.position;
    }
  }
}

TEST(PadKeys, StickAndDPadTogetherAreOneHeldDirection) {
  PadKeys keys;
  EXPECT_EQ(keys.StickY(-32768, 0.0), PadControl::Up);
  EXPECT_FALSE(keys.Button(PadControl::Up, true, 0.1)) << "already held by the stick";
  // The stick and the D-pad hold Up separately, so centring the stick must not release it while
  // the button is down.
  keys.StickY(0, 0.2);
  EXPECT_TRUE(keys.NextRepeat()) << "the D-pad still holds it";
  keys.Button(PadControl::Up, false, 0.3);
  EXPECT_FALSE(keys.NextRepeat());
  EXPECT_EQ(keys.StickY(32767, 0.4), PadControl::Down);
}

TEST(PadKeys, AnUnpluggedControllerLetsGoOfEverything) {
  PadKeys keys;
  keys.Button(PadControl::Right, true, 0.0);
  keys.StickY(32767, 0.1);
  keys.ReleaseAll();
  // Two seconds is well past the first repeat, so a control still held would show up here.
  EXPECT_FALSE(keys.Repeat(2.0));
  // Pressed again afterwards, each sends its key anew.
  EXPECT_TRUE(keys.Button(PadControl::Right, true, 2.0));
  EXPECT_TRUE(keys.StickY(32767, 2.1));
}

}  // namespace
}  // namespace hk
