/*
 * Answers questions about keys from one table in which a key's value is its row. Names go out by
 * index and come in by a search that ignores case. Labels are a layer on top, found by name: a
 * short mark for some keys, a built-in text for the keypad digits, otherwise the name itself. A
 * value beyond the table is answered like None, with an empty name and no typing.
 */
#include "platform/keys/physical_keys.hpp"

#include <cstddef>
#include <iterator>

#include "platform/text/ascii.hpp"

namespace hk {

namespace {

// Rows are tied to the enumerators of PhysicalKey: None is 0, the letters take 1 to 26 and the
// digits 27 to 36, which puts Up at 37. A row inserted further up would shift all that follow.
struct Place {
  std::string_view name;
  bool types;
};

// Index 0 is None. New places go at the end: nothing keeps the indices, but the order of the
// help card follows the names' order in a control's list, not this table.
constexpr Place Places[] = {
    {"", false},
    {"A", true},
    {"B", true},
    {"C", true},
    {"D", true},
    {"E", true},
    {"F", true},
    {"G", true},
    {"H", true},
    {"I", true},
    {"J", true},
    {"K", true},
    {"L", true},
    {"M", true},
    {"N", true},
    {"O", true},
    {"P", true},
    {"Q", true},
    {"R", true},
    {"S", true},
    {"T", true},
    {"U", true},
    {"V", true},
    {"W", true},
    {"X", true},
    {"Y", true},
    {"Z", true},
    {"0", true},
    {"1", true},
    {"2", true},
    {"3", true},
    {"4", true},
    {"5", true},
    {"6", true},
    {"7", true},
    {"8", true},
    {"9", true},
    {"Up", false},
    {"Down", false},
    {"Left", false},
    {"Right", false},
    {"Space", true},
    {"Enter", false},
    {"Escape", false},
    {"Backspace", false},
    {"Tab", false},
    {"F1", false},
    {"F2", false},
    {"F3", false},
    {"F4", false},
    {"F5", false},
    {"F6", false},
    {"F7", false},
    {"F8", false},
    {"F9", false},
    {"F10", false},
    {"F11", false},
    {"F12", false},
    {"Pause", false},
    {"Insert", false},
    {"Delete", false},
    {"Home", false},
    {"End", false},
    {"PageUp", false},
    {"PageDown", false},
    {"Minus", true},
    {"Equals", true},
    {"LeftBracket", true},
    {"RightBracket", true},
    {"Backslash", true},
    {"Semicolon", true},
    {"Apostrophe", true},
    {"Grave", true},
    {"Comma", true},
    {"Period", true},
    {"Slash", true},
    {"LessThan", true},
    {"Keypad0", true},
    {"Keypad1", true},
    {"Keypad2", true},
    {"Keypad3", true},
    {"Keypad4", true},
    {"Keypad5", true},
    {"Keypad6", true},
    {"Keypad7", true},
    {"Keypad8", true},
    {"Keypad9", true},
    {"KeypadPeriod", true},
    {"KeypadPlus", true},
    {"KeypadMinus", true},
    {"KeypadMultiply", true},
    {"KeypadDivide", true},
    {"KeypadEnter", false},
    {"LeftShift", false},
    {"RightShift", false},
    {"LeftCtrl", false},
    {"RightCtrl", false},
    {"LeftAlt", false},
    {"RightAlt", false},
    {"CapsLock", false},
    {"Menu", false},
    {"ScrollLock", false},
    {"PrintScreen", false},
};

// The sizes are compared first, so the loop can index both texts by the length of one.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

constexpr bool Named(PhysicalKey key, std::string_view name) {
  return Places[static_cast<std::size_t>(key)].name == name;
}
// Stops the build when table and enum drift apart: with one more row before Up, row 37 would be
// "9".
static_assert(Named(PhysicalKey::Up, "Up") && Named(PhysicalKey::Down, "Down") &&
                  Named(PhysicalKey::Left, "Left") && Named(PhysicalKey::Right, "Right") &&
                  Named(PhysicalKey::Space, "Space") && Named(PhysicalKey::Enter, "Enter") &&
                  Named(PhysicalKey::Escape, "Escape"),
              "the named places are where the table has them");

constexpr const char* KeypadDigitLabels[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                             "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};

}  // namespace

std::string_view PhysicalKeyName(PhysicalKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < std::size(Places) ? Places[index].name : std::string_view();
}

PhysicalKey PhysicalKeyNamed(std::string_view name) {
  if (name.empty()) return PhysicalKey::None;
  // Row 0 is left out, since its index is also the answer for a name not found.
  for (std::size_t i = 1; i < std::size(Places); ++i) {
    if (SameIgnoringCase(Places[i].name, name)) return static_cast<PhysicalKey>(i);
  }
  return PhysicalKey::None;
}

// Marks are matched by name rather than by row, so the order of the table does not matter here.
// None has an empty name, matches nothing and comes back empty.
std::string_view PhysicalKeyLabel(PhysicalKey key) {
  struct Label {
    std::string_view name, label;
  };
  constexpr Label Labels[] = {
      {"Minus", "-"},
      {"Equals", "="},
      {"KeypadPlus", "Num +"},
      {"KeypadMinus", "Num -"},
      {"KeypadMultiply", "Num *"},
      {"KeypadDivide", "Num /"},
      {"KeypadPeriod", "Num ."},
      {"KeypadEnter", "Num Enter"},
      {"Escape", "Esc"},
  };
  const std::string_view name = PhysicalKeyName(key);
  for (const Label& l : Labels) {
    if (l.name == name) return l.label;
  }
  // Seven characters starting with "Keypad" leave room for one more, and in the table that is a
  // digit: "Keypad8" has '8' at index 6 and gives "Num 8".
  if (name.size() == 7 && name.substr(0, 6) == "Keypad") {
    return {KeypadDigitLabels[name[6] - '0']};
  }
  return name;
}

bool PhysicalKeyTypes(PhysicalKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < std::size(Places) && Places[index].types;
}

}  // namespace hk
