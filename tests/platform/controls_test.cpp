// The key map: the controls file, and what a key press does under a map.
#include "platform/keys/controls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// A misspelt name in a test is reported here, and the test goes on with None. Without the check it
// would quietly be treated as a key without a name.
PhysicalKey Key(std::string_view name) {
  const PhysicalKey key = PhysicalKeyNamed(name);
  EXPECT_NE(key, PhysicalKey::None) << name;
  return key;
}

TEST(PhysicalKeys, NamesRoundTripIgnoringCaseAndSayWhetherTheyType) {
  int named = 0;
  // The walk ends at the first value without a name, so named keys have to be numbered from 1
  // without a gap; keys after a gap would go untested.
  for (int i = 1; i < 256; ++i) {
    const auto key = static_cast<PhysicalKey>(i);
    const std::string_view name = PhysicalKeyName(key);
    if (name.empty()) break;
    ++named;
    EXPECT_EQ(PhysicalKeyNamed(name), key) << name;
    std::string lower(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(PhysicalKeyNamed(lower), key) << lower;
  }
  // Guards the loop above: if value 1 had no name, the loop would end at once and check nothing.
  EXPECT_GT(named, 90);
  EXPECT_EQ(PhysicalKeyNamed("Nope"), PhysicalKey::None);
  EXPECT_EQ(PhysicalKeyNamed(""), PhysicalKey::None);
  for (const char* typing : {"A", "7", "Space", "Minus", "Keypad8", "LessThan"}) {
    EXPECT_TRUE(PhysicalKeyTypes(Key(typing))) << typing;
  }
  for (const char* silent : {"F1", "Pause", "Enter", "Up", "Escape", "LeftShift"}) {
    EXPECT_FALSE(PhysicalKeyTypes(Key(silent))) << silent;
  }
}

// Good and bad lines are mixed on purpose: a line that can't be read is reported and changes
// nothing, while the lines around it still take effect.
TEST(Controls, TheFileGivesControlsTheirKeysAndSaysWhatItCannotRead) {
  const std::string text =
      "# my keys\n"
      "up = W Up\n"
      "  LEFT=a   # comment after the keys\r\n"
      "gear = P\n"        // P leaves pause
      "pad gear = b x\n"  // A leaves gear
      "pad quit = y\n"
      "\n"
      "thrust = T\n"
      "down = Nowhere\n"
      "down S\n"
      "quit =\n"
      "help = F1 F2 F3 F4 F5\n"
      "pad jump = a\n"
      "pad start = select\n"
      "left = A B\n";  // read last: Left is A and B
  std::vector<std::string> problems;
  const KeyMap map = ReadControls(text, problems);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "line 8: no control named thrust",
                          "line 9: no key named Nowhere",
                          "line 10: no \"=\" between a control and its keys",
                          "line 11: no key after \"=\"",
                          "line 12: more than 4 keys for help",
                          "line 13: no controller control named jump (gear, start, quit)",
                          "line 14: no controller button named select",
                      }));
  // Lists a control's keys in their stored order, passing over the slots that hold None.
  const auto keys = [&](Control c) {
    std::vector<std::string_view> names;
    for (PhysicalKey k : map.keys[static_cast<std::size_t>(c)]) {
      if (k != PhysicalKey::None) names.push_back(PhysicalKeyName(k));
    }
    return names;
  };
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(keys(Control::Up), (Names{"W", "Up"}));
  EXPECT_EQ(keys(Control::Left), (Names{"A", "B"}));
  EXPECT_EQ(keys(Control::Gear), (Names{"P"}));
  EXPECT_EQ(keys(Control::Pause), (Names{"Pause"}));
  // Both lines for Down failed, so it keeps its default key, as Help does after its line with five
  // keys.
  EXPECT_EQ(keys(Control::Down), (Names{"Down"}));
  EXPECT_EQ(keys(Control::Help), (Names{"F1"}));
  EXPECT_TRUE(map.chosen[static_cast<std::size_t>(Control::Up)]);
  // A control counts as chosen only through a line that was read; the two failed lines for Down
  // don't mark it.
  EXPECT_FALSE(map.chosen[static_cast<std::size_t>(Control::Down)]);
  // The pad follows the same rule as the keys: b and x take over gear and leave A with no control,
  // and y for quit does the same to Back. Start keeps its default because its line failed.
  EXPECT_EQ(PadButtonControl(map, PadButton::A), std::nullopt);
  EXPECT_EQ(PadButtonControl(map, PadButton::B), PadControl::South);
  EXPECT_EQ(PadButtonControl(map, PadButton::X), PadControl::South);
  EXPECT_EQ(PadButtonControl(map, PadButton::Y), PadControl::Back);
  EXPECT_EQ(PadButtonControl(map, PadButton::Back), std::nullopt);
  EXPECT_EQ(PadButtonControl(map, PadButton::Start), PadControl::Start);
}

TEST(Controls, AWrittenMapReadsBackAsItWas) {
  std::vector<std::string> problems;
  const KeyMap maps[] = {
      DefaultKeyMap(),
      ReadControls("up = W Up\ngear = P Enter\npad gear = b x\npad quit = y\n", problems)};
  for (const KeyMap& map : maps) {
    const std::string text = WriteControls(map);
    const KeyMap again = ReadControls(text, problems);
    // Only keys and pad are compared; chosen is not part of this check.
    EXPECT_EQ(again.keys, map.keys) << text;
    EXPECT_EQ(again.pad, map.pad) << text;
  }
  // The same list collects problems from reading the second map and from both rereads, so one
  // check at the end covers them all.
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(WriteControls(DefaultKeyMap()),
            "up = Up\ndown = Down\nleft = Left\nright = Right\ngear = Space\nquit = Q\n"
            "pause = Pause P\nhelp = F1\nquieter = Minus KeypadMinus\nlouder = Equals KeypadPlus\n"
            "pad gear = a\npad start = start\npad quit = back\n");
}

// Each case gives a key, the event it makes by itself and whether a line is being typed, and
// expects an event for the game, an action for the front end, or neither. Neither means the press
// is dropped, as for the arrow once "up = W" has taken its control.
TEST(Controls, AKeyPressSendsTheEventOfItsControlOrItsOwnOrActsForTheFrontEnd) {
  std::vector<std::string> problems;
  const KeyMap chosen = ReadControls("up = W\nquit = Escape\nhelp = H\n", problems);
  ASSERT_TRUE(problems.empty());
  const KeyMap usual = DefaultKeyMap();
  constexpr InputItem Up = InputItem::Extended(ScanUp);
  constexpr InputItem Q = InputItem::Character('q');
  constexpr InputItem Esc = InputItem::Character(KeyEscape);
  struct Case {
    const char* what;
    // A reference, so the maps have to outlive the cases; both are locals declared before the
    // table.
    const KeyMap& map;
    const char* key;
    std::optional<InputItem> own;
    bool lineInput;
    std::optional<InputItem> sends;
    std::optional<Control> acts;
  };
  // While a line is typed, a typing key gives its own event instead of its control's: P types p,
  // though the Pause key still pauses. Outside a line, Keypad8 is dropped under the chosen map
  // because its own event is the same as the arrow's.
  const Case cases[] = {
      {"the usual arrow", usual, "Up", Up, false, Up, {}},
      {"a letter's own event",
       usual,
       "W",
       InputItem::Character('w'),
       false,
       InputItem::Character('w'),
       {}},
      {"Q as the layout makes it",
       usual,
       "Q",
       InputItem::Character('Q'),
       false,
       InputItem::Character('Q'),
       {}},
      {"P pauses", usual, "P", InputItem::Character('p'), false, {}, Control::Pause},
      {"P types in a line",
       usual,
       "P",
       InputItem::Character('p'),
       true,
       InputItem::Character('p'),
       {}},
      {"Pause pauses in a line too", usual, "Pause", {}, true, {}, Control::Pause},
      {"F1 is help", usual, "F1", {}, false, {}, Control::Help},
      {"Minus is quieter", usual, "Minus", InputItem::Character('-'), false, {}, Control::Quieter},
      {"a key without a name",
       usual,
       "",
       InputItem::Character('x'),
       false,
       InputItem::Character('x'),
       {}},
      {"W flies up", chosen, "W", InputItem::Character('w'), false, Up, {}},
      {"W types w in a line", chosen, "W", {}, true, {}, {}},
      {"the arrow no longer flies", chosen, "Up", Up, false, {}, {}},
      {"nor the keypad's 8", chosen, "Keypad8", Up, false, {}, {}},
      {"the arrow still edits a line", chosen, "Up", Up, true, Up, {}},
      {"Escape quits", chosen, "Escape", Esc, false, Q, {}},
      {"Q no longer quits", chosen, "Q", Q, false, {}, {}},
      {"Escape clears a line", chosen, "Escape", Esc, true, Esc, {}},
      {"H is help", chosen, "H", InputItem::Character('h'), false, {}, Control::Help},
      {"H types in a line", chosen, "H", {}, true, {}, {}},
      {"F1 is no longer help", chosen, "F1", {}, false, {}, {}},
  };
  // Two empty optionals are the same, an empty and a filled one are not. The first test makes it
  // enough to look at a alone before both are read.
  const auto same = [](const std::optional<InputItem>& a, const std::optional<InputItem>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->kind == b->kind && a->character == b->character && a->scan == b->scan);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty name goes straight to None, since Key would report it as a failure.
    const PhysicalKey place = *c.key ? Key(c.key) : PhysicalKey::None;
    const KeyPress press = MapKeyPress(c.map, place, c.own, c.lineInput);
    EXPECT_TRUE(same(press.key, c.sends));
    // Both results are checked in every case, so a press that acts for the front end and also
    // reaches the game fails.
    EXPECT_EQ(press.frontEnd, c.acts);
  }
}

}  // namespace
}  // namespace hk
