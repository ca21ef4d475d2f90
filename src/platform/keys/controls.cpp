/*
 * Turns the text of a controls file into a key map and back, and uses that map to decide what a
 * key press means. ReadControls starts from DefaultKeyMap and lets ReadLine change it line by
 * line, so later lines win over earlier ones. ReadLine also marks a control as chosen, and
 * MapKeyPress relies on that mark: a game control not chosen leaves the key's own input as it is,
 * while a chosen one replaces it. WriteControls produces text that ReadControls can read.
 */
#include "platform/keys/controls.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/keys/keys.hpp"
#include "platform/text/ascii.hpp"

namespace hk {

namespace {

// Indexed by the value of Control, so the order must follow the enum. The names are lower case
// because ControlNamed lowers the player's word before comparing.
constexpr std::string_view ControlNames[ControlCount] = {
    "up", "down", "left", "right", "gear", "quit", "pause", "help", "quieter", "louder"};

// Indexed by the value of PadButton and lower case, for the same reasons as ControlNames.
constexpr std::string_view PadButtonNames[PadButtonCount] = {"a",
                                                             "b",
                                                             "x",
                                                             "y",
                                                             "back",
                                                             "guide",
                                                             "start",
                                                             "leftstick",
                                                             "rightstick",
                                                             "leftshoulder",
                                                             "rightshoulder"};

// The controls a controller button can be given, by their names in the file.
struct PadRole {
  std::string_view name;
  PadControl control;
};
constexpr PadRole PadRoles[] = {
    {"gear", PadControl::South}, {"start", PadControl::Start}, {"quit", PadControl::Back}};

std::size_t Index(Control control) {
  return static_cast<std::size_t>(control);
}

// A control without an input item for the game is handled by the front end: pause, help, quieter
// and louder.
bool IsFrontEnd(Control control) {
  return !ControlItem(control).has_value();
}

bool SameItem(const InputItem& a, const InputItem& b) {
  return a.kind == b.kind && a.character == b.character && a.scan == b.scan;
}

// Changes ASCII letters alone, whatever the locale; other bytes pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The words of a text split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view text) {
  // The words are views into `text` and hold only as long as it does.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Blanks at the end of the text leave an empty rest, which is no word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<Control> ControlNamed(std::string_view name) {
  const std::string lower = Lower(name);
  for (int i = 0; i < ControlCount; ++i) {
    if (ControlNames[i] == lower) return static_cast<Control>(i);
  }
  return std::nullopt;
}

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  const std::string lower = Lower(name);
  for (int i = 0; i < PadButtonCount; ++i) {
    if (PadButtonNames[i] == lower) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

// Reads "NAME = KEY ..." or "pad NAME = BUTTON ..." into the map; an error message when the
// line cannot be read (the map is then unchanged).
std::string ReadLine(std::string_view line, KeyMap& map) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "no \"=\" between a control and its keys";
  const std::vector<std::string_view> left = Words(line.substr(0, equals));
  const std::vector<std::string_view> right = Words(line.substr(equals + 1));
  if (right.empty()) return "no key after \"=\"";
  if (left.size() == 2 && Lower(left[0]) == "pad") {
    const std::string role = Lower(left[1]);
    const auto* found = std::find_if(std::begin(PadRoles), std::end(PadRoles),
                                     [&](const PadRole& r) { return r.name == role; });
    if (found == std::end(PadRoles)) {
      return "no controller control named " + std::string(left[1]) + " (gear, start, quit)";
    }
    // All the buttons are looked up before the map is touched, so a bad name late in the line
    // changes nothing.
    std::vector<PadButton> buttons;
    for (std::string_view word : right) {
      const std::optional<PadButton> button = PadButtonNamed(word);
      if (!button) return "no controller button named " + std::string(word);
      buttons.push_back(*button);
    }
    // The line replaces the control's buttons rather than adding to them: after "pad gear = b" on
    // the default map, button a does nothing and b has the gear. A button named here also loses
    // what it did before.
    for (auto& control : map.pad) {
      if (control == found->control) control.reset();
    }
    for (PadButton button : buttons) map.pad[static_cast<std::size_t>(button)] = found->control;
    return {};
  }
  if (left.size() != 1) return R"(one control before "=", or "pad" and a controller control)";
  const std::optional<Control> control = ControlNamed(left[0]);
  if (!control) return "no control named " + std::string(left[0]);
  if (right.size() > KeysPerControl) {
    return "more than " + std::to_string(KeysPerControl) + " keys for " + std::string(left[0]);
  }
  std::array<PhysicalKey, KeysPerControl> keys{};
  for (std::size_t i = 0; i < right.size(); ++i) {
    keys[i] = PhysicalKeyNamed(right[i]);
    if (keys[i] == PhysicalKey::None) return "no key named " + std::string(right[i]);
  }
  // A key belongs to the control named last.
  for (auto& list : map.keys) {
    // This covers the control's own list too, which is overwritten below. With the default map,
    // "gear = P" turns pause from Pause and P into Pause alone, and Space is no longer a gear key.
    for (PhysicalKey& key : list) {
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) key = PhysicalKey::None;
    }
    // Moves the remaining keys to the front in their old order, so that the gaps come last.
    std::stable_partition(list.begin(), list.end(),
                          [](PhysicalKey key) { return key != PhysicalKey::None; });
  }
  map.keys[Index(*control)] = keys;
  // Marks the control named in the line; one that merely lost a key to it keeps its mark as it
  // was.
  map.chosen[Index(*control)] = true;
  return {};
}

}  // namespace

std::string_view ControlName(Control control) {
  return ControlNames[Index(control)];
}

// The input the game receives for a control, the same whichever key or place is mapped to it. An
// empty result also serves as the sign of a front end control, see IsFrontEnd.
std::optional<InputItem> ControlItem(Control control) {
  switch (control) {
    case Control::Up:
      return InputItem::Extended(ScanUp);
    case Control::Down:
      return InputItem::Extended(ScanDown);
    case Control::Left:
      return InputItem::Extended(ScanLeft);
    case Control::Right:
      return InputItem::Extended(ScanRight);
    case Control::Gear:
      return InputItem::Character(KeySpace);
    case Control::Quit:
      return InputItem::Character('q');
    case Control::Pause:
    case Control::Help:
    case Control::Quieter:
    case Control::Louder:
      break;
  }
  return std::nullopt;
}

std::string_view PadButtonName(PadButton button) {
  return PadButtonNames[static_cast<std::size_t>(button)];
}

KeyMap DefaultKeyMap() {
  KeyMap map;
  // Fills the slots from the first on without a bound check, so a list may hold at most
  // KeysPerControl names.
  const auto set = [&](Control control, std::initializer_list<std::string_view> names) {
    std::size_t i = 0;
    for (std::string_view name : names) map.keys[Index(control)][i++] = PhysicalKeyNamed(name);
  };
  set(Control::Up, {"Up"});
  set(Control::Down, {"Down"});
  set(Control::Left, {"Left"});
  set(Control::Right, {"Right"});
  set(Control::Gear, {"Space"});
  set(Control::Quit, {"Q"});
  set(Control::Pause, {"Pause", "P"});
  set(Control::Help, {"F1"});
  set(Control::Quieter, {"Minus", "KeypadMinus"});
  set(Control::Louder, {"Equals", "KeypadPlus"});
  map.pad[static_cast<std::size_t>(PadButton::A)] = PadControl::South;
  map.pad[static_cast<std::size_t>(PadButton::Start)] = PadControl::Start;
  map.pad[static_cast<std::size_t>(PadButton::Back)] = PadControl::Back;
  return map;
}

// A line that cannot be read is reported and skipped, and the rest still counts; controls not
// mentioned keep their default keys.
KeyMap ReadControls(std::string_view text, std::vector<std::string>& problems) {
  KeyMap map = DefaultKeyMap();
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A last line without a line feed puts start past the end of the text, which ends the loop.
    start = end + 1;
    // Blank and comment lines are counted as well, so the number in a message matches the line in
    // the file.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    // Words splits at blanks and tabs alone, so a carriage return left here would stick to the
    // last key's name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Words(line).empty()) continue;
    const std::string error = ReadLine(line, map);
    if (!error.empty()) problems.push_back("line " + std::to_string(number) + ": " + error);
  }
  return map;
}

// Each list of keys begins with a blank, which gives lines such as "pause = Pause P". Reading the
// text back marks every control written as chosen, even one that has its usual keys.
std::string WriteControls(const KeyMap& map) {
  std::string text;
  for (int i = 0; i < ControlCount; ++i) {
    std::string keys;
    for (PhysicalKey key : map.keys[static_cast<std::size_t>(i)]) {
      if (key == PhysicalKey::None) continue;
      keys += ' ';
      keys += PhysicalKeyName(key);
    }
    // A control without a key is left to its usual ones: the file cannot say "none".
    if (keys.empty()) continue;
    text += std::string(ControlNames[i]) + " =" + keys + "\n";
  }
  for (const PadRole& role : PadRoles) {
    std::string buttons;
    for (int b = 0; b < PadButtonCount; ++b) {
      if (map.pad[static_cast<std::size_t>(b)] != role.control) continue;
      buttons += ' ';
      buttons += PadButtonNames[b];
    }
    if (!buttons.empty()) text += "pad " + std::string(role.name) + " =" + buttons + "\n";
  }
  return text;
}

// The place of the key is tried first, then the input the key gives by itself. While a line is
// typed, game controls are not applied, so letters mapped to them can still be entered.
KeyPress MapKeyPress(const KeyMap& map, PhysicalKey place, std::optional<InputItem> own,
                     bool lineInput) {
  if (place != PhysicalKey::None) {
    for (int i = 0; i < ControlCount; ++i) {
      const auto control = static_cast<Control>(i);
      const auto& keys = map.keys[Index(control)];
      if (std::find(keys.begin(), keys.end(), place) == keys.end()) continue;
      if (IsFrontEnd(control)) {
        // While a line is typed, a key that PhysicalKeyTypes accepts is left to the text; others,
        // if mapped, still reach the front end.
        if (!lineInput || !PhysicalKeyTypes(place)) return {std::nullopt, control};
      } else if (map.chosen[Index(control)] && !lineInput) {
        return {ControlItem(control), std::nullopt};
      }
    }
  }
  // A chosen control gives up its usual key: after "up = W", W sends the up item and the arrow's
  // own up item is dropped here. A usual key named again in the file has already returned above,
  // so it keeps working.
  if (own && !lineInput) {
    for (int i = 0; i < ControlCount; ++i) {
      const auto control = static_cast<Control>(i);
      const std::optional<InputItem> item = ControlItem(control);
      if (map.chosen[Index(control)] && item && SameItem(*item, *own)) return {};
    }
  }
  return {own, std::nullopt};
}

// Empty for a button that no control was given to.
std::optional<PadControl> PadButtonControl(const KeyMap& map, PadButton button) {
  return map.pad[static_cast<std::size_t>(button)];
}

}  // namespace hk
