#include "backend/web/web_keys.hpp"

#include <cstdint>

#include "platform/keys/keys.hpp"
#include "platform/text/cp437.hpp"

namespace hk {

namespace {

constexpr auto Character = InputItem::Character;
constexpr auto Extended = InputItem::Extended;

std::optional<std::uint8_t> ArrowScan(std::string_view name) {
  if (name == "ArrowUp") return ScanUp;
  if (name == "ArrowDown") return ScanDown;
  if (name == "ArrowLeft") return ScanLeft;
  if (name == "ArrowRight") return ScanRight;
  return std::nullopt;
}

// The one character of a key value such as "ä"; nothing for names such as "Shift" or "F1".
std::optional<char32_t> SingleCharacter(std::string_view key) {
  std::size_t pos = 0;
  const std::optional<char32_t> c = DecodeUtf8(key, pos);
  if (!c || pos != key.size()) return std::nullopt;
  return c;
}

std::optional<std::uint8_t> KeypadCharacter(std::string_view code, std::string_view key) {
  if (code == "NumpadDivide") return '/';
  if (code == "NumpadMultiply") return '*';
  if (code == "NumpadSubtract") return '-';
  if (code == "NumpadAdd") return '+';
  // Digits and the point only with Num Lock on, when the key gives them.
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9' &&
      key.size() == 1 && key[0] == code[6]) {
    return static_cast<std::uint8_t>(code[6]);
  }
  if (code == "NumpadDecimal" && key == ".") return '.';
  return std::nullopt;
}

struct CodeName {
  std::string_view code;
  std::string_view name;
};

// The places whose names are not the code itself or "Key" and a letter, "Digit" and a digit,
// "Numpad" and a digit.
constexpr CodeName OtherPlaces[] = {
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Equal", "Equals"},
    {"BracketLeft", "LeftBracket"},
    {"BracketRight", "RightBracket"},
    {"Quote", "Apostrophe"},
    {"Backquote", "Grave"},
    {"IntlBackslash", "LessThan"},
    {"NumpadDecimal", "KeypadPeriod"},
    {"NumpadAdd", "KeypadPlus"},
    {"NumpadSubtract", "KeypadMinus"},
    {"NumpadMultiply", "KeypadMultiply"},
    {"NumpadDivide", "KeypadDivide"},
    {"NumpadEnter", "KeypadEnter"},
    {"ShiftLeft", "LeftShift"},
    {"ShiftRight", "RightShift"},
    {"ControlLeft", "LeftCtrl"},
    {"ControlRight", "RightCtrl"},
    {"AltLeft", "LeftAlt"},
    {"AltRight", "RightAlt"},
    {"ContextMenu", "Menu"},
};

// Codes that are the place's name as they are.
constexpr std::string_view SameNames[] = {
    "Space",     "Enter", "Escape", "Backspace", "Tab",      "Pause",      "Insert",
    "Delete",    "Home",  "End",    "PageUp",    "PageDown", "Minus",      "Backslash",
    "Semicolon", "Comma", "Period", "Slash",     "CapsLock", "ScrollLock", "PrintScreen",
};

}  // namespace

std::optional<std::uint8_t> TypedCharacterCode(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  return UnicodeToCp437(c);
}

PhysicalKey BrowserCodePlace(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key") return PhysicalKeyNamed(code.substr(3));
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return PhysicalKeyNamed(code.substr(5));
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
    const char name[8] = {'K', 'e', 'y', 'p', 'a', 'd', code[6], '\0'};
    return PhysicalKeyNamed(name);
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    return PhysicalKeyNamed(code);  // F1 .. F12
  }
  for (const CodeName& place : OtherPlaces) {
    if (place.code == code) return PhysicalKeyNamed(place.name);
  }
  for (std::string_view same : SameNames) {
    if (same == code) return PhysicalKeyNamed(code);
  }
  return PhysicalKey::None;
}

bool IsFullscreenKey(const BrowserKey& k) {
  return k.alt && !k.ctrl && !k.meta && (k.code == "Enter" || k.code == "NumpadEnter");
}

std::optional<InputItem> BrowserKeyItem(const BrowserKey& k, bool lineInput) {
  if (IsFullscreenKey(k) || k.meta || k.composing) return std::nullopt;
  // AltGr comes as Ctrl and Alt together on some systems; Ctrl or Alt alone is the browser's.
  const bool altGraph = k.ctrl && k.alt;
  if ((k.ctrl || k.alt) && !altGraph) return std::nullopt;

  if (k.code == "Enter" || k.code == "NumpadEnter") return Character(KeyEnter);
  if (k.code == "Escape") return Character(KeyEscape);
  if (k.code == "Backspace") return Character(KeyBackspace);
  // The keypad's arrows (Num Lock off) report their meaning in the key.
  if (auto scan = ArrowScan(k.code)) return Extended(*scan);
  if (auto scan = ArrowScan(k.key)) return Extended(*scan);

  if (lineInput) {
    const std::optional<char32_t> c = SingleCharacter(k.key);
    if (!c) return std::nullopt;
    if (auto code = TypedCharacterCode(*c)) return Character(*code);
    return std::nullopt;
  }
  if (altGraph) return std::nullopt;

  if (k.code == "Space") return Character(KeySpace);
  if (k.code.size() == 4 && k.code.substr(0, 3) == "Key" && k.code[3] >= 'A' && k.code[3] <= 'Z') {
    // The letter of the key's place, in upper case when Shift or Caps Lock makes it so.
    const char upper = k.code[3];
    const bool upperCase = k.key.size() == 1 && k.key[0] >= 'A' && k.key[0] <= 'Z';
    return Character(static_cast<std::uint8_t>(upperCase ? upper : upper - 'A' + 'a'));
  }
  if (k.code.size() == 6 && k.code.substr(0, 5) == "Digit" && !k.shift) {
    return Character(static_cast<std::uint8_t>(k.code[5]));
  }
  if (auto c = KeypadCharacter(k.code, k.key)) return Character(*c);
  return std::nullopt;
}

}  // namespace hk
