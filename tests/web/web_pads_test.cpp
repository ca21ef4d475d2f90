#include "backend/web/web_pads.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "input/key_names.hpp"

namespace hk {
namespace {

constexpr std::uint32_t Bit(StandardButton b) {
  return 1u << b;
}

// The key events as script names, "q" for the letter.
std::string Names(std::deque<InputItem>& keys) {
  std::string out;
  for (const InputItem& item : keys) {
    if (!out.empty()) out += ' ';
    const char* name = ScriptKeyName(item);
    out += name != nullptr ? std::string(name) : std::string(1, static_cast<char>(item.character));
  }
  keys.clear();
  return out;
}

// The desktop's buttons: Start is the key that goes on where the game waits, none in flight.
TEST(WebPads, TheStandardButtonsAreTheDesktopsKeys) {
  WebPads pads;
  std::deque<InputItem> keys;
  const struct {
    std::uint32_t buttons;
    Awaiting what;
    const char* pressed;
  } steps[] = {
      {Bit(StandardSouth), Awaiting::Choice, "space"},
      {Bit(StandardSouth) | Bit(StandardStart), Awaiting::Choice, "space"},
      {Bit(StandardBack), Awaiting::Flight, "q"},  // South and Start let go: nothing
      {Bit(StandardStart), Awaiting::Line, "enter"},
      {0, Awaiting::Line, ""},
      {Bit(StandardStart), Awaiting::Flight, ""},
      {Bit(StandardUp) | Bit(StandardLeft), Awaiting::Flight, "up left"},
      {Bit(StandardDown) | Bit(StandardRight), Awaiting::Flight, "down right"},
      {0x2 | 0x4 | 0x8 | 0x10 | (1u << 16), Awaiting::Choice, ""},  // B, X, Y, a shoulder, Guide
  };
  for (const auto& step : steps) {
    pads.Read(0, step.buttons, 0, 0, 1.0, step.what, keys);
    EXPECT_EQ(Names(keys), step.pressed) << std::hex << step.buttons;
  }
}

TEST(WebPads, HeldControlsRepeatAndTheStickLetsGoBelowWhereItPresses) {
  WebPads pads;
  std::deque<InputItem> keys;
  pads.Read(1, Bit(StandardRight), 0, 0, 10.0, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "right");
  pads.QueueRepeats(10.49, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "");
  pads.QueueRepeats(10.5, Awaiting::Flight, keys);
  pads.QueueRepeats(10.5 + 1.0 / 30, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "right right");

  // A second controller's stick: pushed up past the press level, held between the two levels,
  // then let go below the release level.
  const struct {
    int y;
    const char* pressed;
  } stick[] = {{-15000, ""}, {-17000, "up"}, {-13000, ""}, {-11000, ""}, {-17000, "up"}};
  for (const auto& s : stick) {
    pads.Read(2, 0, 0, s.y, 20.0, Awaiting::Flight, keys);
    EXPECT_EQ(Names(keys), s.pressed) << s.y;
  }
}

TEST(WebPads, AControllerPulledOutLetsGoOfWhatItHeld) {
  WebPads pads;
  std::deque<InputItem> keys;
  pads.Read(0, Bit(StandardUp), 0, 0, 1.0, Awaiting::Choice, keys);
  pads.Gone(0);
  pads.QueueRepeats(5.0, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "up");  // the press only
  // Plugged in again with the button still down: a new press.
  pads.Read(0, Bit(StandardUp), 0, 0, 6.0, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "up");
  // Slots the page does not have are ignored.
  pads.Read(WebPadSlots, Bit(StandardSouth), 0, 0, 6.0, Awaiting::Flight, keys);
  pads.Read(-1, Bit(StandardSouth), 0, 0, 6.0, Awaiting::Flight, keys);
  EXPECT_EQ(Names(keys), "");
}

}  // namespace
}  // namespace hk
