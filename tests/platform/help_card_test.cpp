// The front end's words: the help card names the keys that really do what it says, under any
// key map and in every language, and the wait line says what the current screen takes.
#include "platform/help/help_card.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// A missing English catalogue is recorded as a failure without stopping the test, so the first
// catalogue stands in and the returned reference never comes from a null pointer.
const Catalogue& English() {
  const Catalogue* en = FindCatalogue("en");
  EXPECT_NE(en, nullptr);
  return en != nullptr ? *en : Catalogues()[0];
}

// Reads the map from control text, so the tests use keys that went through the real parser, and a
// line it complains about fails here. Up, gear and help get two keys each. Pause gets no line, yet
// the wait line below still expects the Pause key for it.
KeyMap Remapped() {
  std::vector<std::string> problems;
  const KeyMap map = ReadControls(
      "up = W Up\ndown = S\nleft = A\nright = D\ngear = G Enter\nquit = Escape\nhelp = H F1\n",
      problems);
  EXPECT_TRUE(problems.empty());
  return map;
}

// The event a key sends without a map, as a front end reads it (letters in lower case).
std::optional<InputItem> OwnEvent(PhysicalKey key) {
  switch (key) {
    case PhysicalKey::Up:
      return InputItem::Extended(ScanUp);
    case PhysicalKey::Down:
      return InputItem::Extended(ScanDown);
    case PhysicalKey::Left:
      return InputItem::Extended(ScanLeft);
    case PhysicalKey::Right:
      return InputItem::Extended(ScanRight);
    case PhysicalKey::Space:
      return InputItem::Character(KeySpace);
    case PhysicalKey::Enter:
      return InputItem::Character(KeyEnter);
    case PhysicalKey::Escape:
      return InputItem::Character(KeyEscape);
    default:
      break;
  }
  // A one-character name is its own event, with capitals lowered: 'W' is 'A' + 22, so it becomes
  // 'a' + 22, which is 'w'.
  const std::string_view name = PhysicalKeyName(key);
  if (name.size() == 1) {
    const char c = name[0];
    return InputItem::Character(
        static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  // Keys with longer names send no event of their own here, so MapKeyPress has to decide from the
  // place alone.
  return std::nullopt;
}

// The place whose label the card shows.
PhysicalKey Labelled(std::string_view label, const Catalogue& words) {
  // The scan ends at the first number without a name, so the places must be numbered from 1 with
  // no gap; one after a gap would never be found.
  for (int i = 1; !PhysicalKeyName(static_cast<PhysicalKey>(i)).empty(); ++i) {
    const auto key = static_cast<PhysicalKey>(i);
    if (KeyLabel(key, words) == label) return key;
  }
  return PhysicalKey::None;
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The step reads the end that the condition has just set. "W/Up" gives "W" with end 1, then
  // start 2 finds no further mark and the rest, "Up", is added after the loop.
  for (std::size_t end; (end = text.find(at, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

TEST(HelpCard, EveryControlsRowNamesTheKeysThatDoIt) {
  const KeyMap maps[] = {DefaultKeyMap(), Remapped()};
  for (const KeyMap& map : maps) {
    for (const Catalogue& words : Catalogues()) {
      SCOPED_TRACE(std::string(words.language()) +
                   (map.chosen[0] ? ", remapped" : ", the usual keys"));
      const std::vector<HelpRow> card = HelpCard(map, Awaiting::Flight, words);
      int rows = 0;
      for (int i = 0; i < ControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        const std::string keys = ControlKeys(map, control, words);
        // The control's row, found by its keys in the card's order after the heading.
        ASSERT_LT(static_cast<std::size_t>(2 + i), card.size());
        // Two rows come before the controls, so control 0 is in card[2]; the size check above
        // keeps this index in range.
        const HelpRow& row = card[2 + i];
        EXPECT_EQ(row.keys, keys) << ControlName(control);
        EXPECT_FALSE(row.text.empty()) << ControlName(control);
        for (const std::string& label : Split(row.keys, '/')) {
          const PhysicalKey key = Labelled(label, words);
          ASSERT_NE(key, PhysicalKey::None) << label;
          const KeyPress press = MapKeyPress(map, key, OwnEvent(key), false);
          // A control with an input item must give that same character and scan code. One without
          // an item is the front end's own, and the press names the control instead.
          if (const std::optional<InputItem> item = ControlItem(control)) {
            ASSERT_TRUE(press.key.has_value()) << label << " for " << ControlName(control);
            EXPECT_EQ(press.key->character, item->character) << label;
            EXPECT_EQ(press.key->scan, item->scan) << label;
          } else {
            EXPECT_EQ(press.frontEnd, control) << label;
          }
          ++rows;
        }
      }
      // Counts labels, not card rows: a control with two keys adds two, so the total may exceed
      // ControlCount but not fall below it.
      EXPECT_GE(rows, ControlCount);
    }
  }
}

TEST(HelpCard, TheWaitLineSaysWhatTheScreenTakesWithTheMapsKeys) {
  const KeyMap usual = DefaultKeyMap();
  const KeyMap remapped = Remapped();
  const struct {
    const KeyMap& map;
    Awaiting what;
    const char* english;
  } cases[] = {
      {usual, Awaiting::Choice, "Up/Down: choose   Space: select"},
      {usual, Awaiting::GoOn, "Space: continue"},
      {usual, Awaiting::Line, "Enter: done"},
      {usual, Awaiting::Flight, "Up/Down/Left/Right: fly   Space: landing gear   Pause: pause"},
      {usual, Awaiting::Replay, "a recording plays"},
      {usual, Awaiting::Nothing, ""},
      {remapped, Awaiting::Choice, "W/S: choose   G: select"},
      {remapped, Awaiting::GoOn, "G: continue"},
      {remapped, Awaiting::Flight, "W/S/A/D: fly   G: landing gear   Pause: pause"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WaitLine(c.map, c.what, English()), c.english) << static_cast<int>(c.what);
  }
  // Finnish, the messages themselves.
  EXPECT_EQ(WaitLine(usual, Awaiting::GoOn, Catalogues()[0]), "V\x84lily\x94nti: jatka");
  // The card says what the screen takes, and the pause mark and the hint name their keys.
  const std::vector<HelpRow> card = HelpCard(remapped, Awaiting::GoOn, English());
  // The row is searched for by its text, the wait line with "Now: " before it, so its place on the
  // card may change.
  bool now = false;
  for (const HelpRow& row : card) now = now || row.text == "Now: G: continue";
  EXPECT_TRUE(now);
  // The pause mark names both keys, Pause and P, where the wait line above gives only the first.
  EXPECT_EQ(PauseMark(usual, English()), (std::vector<std::string>{"PAUSED", "Pause/P: continue"}));
  EXPECT_EQ(HelpHint(remapped, English()), "H: help");
  EXPECT_EQ(VolumeLine(70, English()), "Volume 70 %");
}

}  // namespace
}  // namespace hk
