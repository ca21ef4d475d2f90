/*
 * Turns SDL's key presses, key places and typed text into the game's key codes and key names, and
 * keeps no state between calls. KeyPressItem takes its cases in a fixed order: window toggle,
 * editing keys, arrows, keypad, then the layout's own characters. While a line is edited it stops
 * after the arrows, and TypedTextToCp437 supplies the characters instead. ScancodePlace stands
 * apart: it names a key by where it sits, whatever the layout prints on it.
 */
#include "backend/sdl/key_map.hpp"

#include <cstdio>

#include "platform/keys/keys.hpp"
#include "platform/text/cp437.hpp"

namespace hk {

namespace {

constexpr auto Character = InputItem::Character;
constexpr auto Extended = InputItem::Extended;

// Looks first at the key's place, then at its meaning, and last at the keypad, so an arrow is
// found whichever way the system reports it. An empty result sends KeyPressItem on to its other
// cases.
std::optional<std::uint8_t> ArrowScan(SDL_Keycode key, SDL_Scancode scan, Uint16 mod) {
  switch (scan) {
    case SDL_SCANCODE_UP:
      return ScanUp;
    case SDL_SCANCODE_DOWN:
      return ScanDown;
    case SDL_SCANCODE_LEFT:
      return ScanLeft;
    case SDL_SCANCODE_RIGHT:
      return ScanRight;
    default:
      break;
  }
  // Some systems already report the keypad with Num Lock off as arrow keys.
  switch (key) {
    case SDLK_UP:
      return ScanUp;
    case SDLK_DOWN:
      return ScanDown;
    case SDLK_LEFT:
      return ScanLeft;
    case SDLK_RIGHT:
      return ScanRight;
    default:
      break;
  }
  // With Num Lock on, these four keys are digits and are left to KeypadCharacter.
  if ((mod & KMOD_NUM) == 0) {
    switch (scan) {
      case SDL_SCANCODE_KP_8:
        return ScanUp;
      case SDL_SCANCODE_KP_2:
        return ScanDown;
      case SDL_SCANCODE_KP_4:
        return ScanLeft;
      case SDL_SCANCODE_KP_6:
        return ScanRight;
      default:
        break;
    }
  }
  return std::nullopt;
}

bool IsKeypadDigitOrSign(SDL_Scancode scan) {
  // SDL numbers the keypad 1 to 9, then 0, then the period, so one range covers eleven keys.
  // Keypad Enter is left out, since KeyPressItem has dealt with it before.
  return (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_PERIOD) ||
         scan == SDL_SCANCODE_KP_DIVIDE || scan == SDL_SCANCODE_KP_MULTIPLY ||
         scan == SDL_SCANCODE_KP_MINUS || scan == SDL_SCANCODE_KP_PLUS;
}

std::optional<std::uint8_t> KeypadCharacter(SDL_Scancode scan) {
  switch (scan) {
    case SDL_SCANCODE_KP_0:
      return '0';
    case SDL_SCANCODE_KP_PERIOD:
      return '.';
    case SDL_SCANCODE_KP_DIVIDE:
      return '/';
    case SDL_SCANCODE_KP_MULTIPLY:
      return '*';
    case SDL_SCANCODE_KP_MINUS:
      return '-';
    case SDL_SCANCODE_KP_PLUS:
      return '+';
    default:
      if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9) {
        // KP_7 lies six past KP_1, and '1' + 6 is '7'. KP_0 follows KP_9, hence its own case.
        return static_cast<std::uint8_t>('1' + (scan - SDL_SCANCODE_KP_1));
      }
      return std::nullopt;
  }
}

// The letter of a layout's key in upper case, for the letters that have one in the code page.
char32_t UpperCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // 0xF7 is the division sign among the letters. 0xFF (ÿ) stays out because its capital is not in
  // Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1: ä to Ä, ö to Ö, ...
  return c;
}

// Tests lower case only, as SDL's keycodes give the unshifted letter. The ranges must match those
// of UpperCase.
bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

struct ScancodeName {
  SDL_Scancode scan;
  std::string_view name;
};

// The places whose names are not those of SDL's scancodes in order (letters and digits are).
constexpr ScancodeName OtherPlaces[] = {
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equals"},
    {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, "Grave"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_NONUSBACKSLASH, "LessThan"},
    {SDL_SCANCODE_KP_0, "Keypad0"},
    {SDL_SCANCODE_KP_PERIOD, "KeypadPeriod"},
    {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
    {SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
    {SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "KeypadDivide"},
    {SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_RSHIFT, "RightShift"},
    {SDL_SCANCODE_LCTRL, "LeftCtrl"},
    {SDL_SCANCODE_RCTRL, "RightCtrl"},
    {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_APPLICATION, "Menu"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_PRINTSCREEN, "PrintScreen"},
};

}  // namespace

// Goes by scancode, so the key right of Tab is "Q" on a French layout too. A key in no run and not
// in the table, such as F13, gives None.
PhysicalKey ScancodePlace(SDL_Scancode scan) {
  // Letters, digits, function keys and the keypad's digits are runs of SDL's scancodes.
  const auto numbered = [](const char* prefix, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", prefix, n);
    return PhysicalKeyNamed(name);
  };
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) {
    const char letter[2] = {static_cast<char>('A' + (scan - SDL_SCANCODE_A)), '\0'};
    return PhysicalKeyNamed(letter);
  }
  // SDL counts the digits from 1 to 9, then 0.
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_0) {
    // The 9 lies eight past the 1 and gives 9; without its own case the 0 would come out as 10.
    return numbered("", scan == SDL_SCANCODE_0 ? 0 : 1 + (scan - SDL_SCANCODE_1));
  }
  if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12) {
    return numbered("F", 1 + (scan - SDL_SCANCODE_F1));
  }
  if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9) {
    return numbered("Keypad", 1 + (scan - SDL_SCANCODE_KP_1));
  }
  for (const ScancodeName& place : OtherPlaces) {
    if (place.scan == scan) return PhysicalKeyNamed(place.name);
  }
  return PhysicalKey::None;
}

bool IsFullscreenToggle(SDL_Keycode key, Uint16 mod) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

std::optional<InputItem> KeyPressItem(SDL_Keycode key, SDL_Scancode scan, Uint16 mod,
                                      bool lineInput) {
  // Without this test Alt+Enter would go on to the next line and count as Enter.
  if (IsFullscreenToggle(key, mod)) return std::nullopt;
  // Enter, Esc and Backspace come before the tests for line input and modifiers, so they work
  // while a line is edited and with Ctrl held.
  if (key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER) return Character(KeyEnter);
  if (key == SDLK_ESCAPE) return Character(KeyEscape);
  if (key == SDLK_BACKSPACE) return Character(KeyBackspace);
  // Must precede the keypad branch, which drops 8, 2, 4 and 6 when Num Lock is off.
  if (auto arrow = ArrowScan(key, scan, mod)) return Extended(*arrow);

  // Typed characters come from the text input while a line is being edited.
  if (lineInput) return std::nullopt;
  // Ctrl+S must not act as a plain S.
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0) return std::nullopt;

  if (IsKeypadDigitOrSign(scan)) {
    // The four signs count whatever Num Lock says; only the digits and the period depend on it.
    if ((mod & KMOD_NUM) == 0 && scan != SDL_SCANCODE_KP_DIVIDE &&
        scan != SDL_SCANCODE_KP_MULTIPLY && scan != SDL_SCANCODE_KP_MINUS &&
        scan != SDL_SCANCODE_KP_PLUS) {
      return std::nullopt;  // Home, End, Page Up ... of the keypad: no code in the game
    }
    if (auto c = KeypadCharacter(scan)) return Character(*c);
    return std::nullopt;
  }

  if (key == SDLK_SPACE) return Character(KeySpace);
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool caps = (mod & KMOD_CAPS) != 0;
  // SDL sets the mask bit in keycodes that stand for no character, such as those of the function
  // keys.
  if (key <= 0 || (key & SDLK_SCANCODE_MASK) != 0) return std::nullopt;
  char32_t c = static_cast<char32_t>(key);
  if (IsLetter(c)) {
    // Shift and Caps Lock cancel out: either alone turns s into S, both together leave s.
    if (shift != caps) c = UpperCase(c);
  } else if (shift) {
    // What Shift makes of a digit or a sign depends on the layout; only text input knows it.
    return std::nullopt;
  }
  // Tab and Delete have character keycodes (0x09 and 0x7F) and end here.
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (auto code = UnicodeToCp437(c)) return Character(*code);
  return std::nullopt;
}

std::string TypedTextToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Nothing else in the loop moves pos, so DecodeUtf8 has to step past whatever it read, broken
    // bytes included. For "ä€b" the result is two bytes, 0x84 and 'b', as the code page has no
    // euro sign.
    std::optional<char32_t> c = DecodeUtf8(utf8, pos);
    if (!c || *c < 0x20 || *c == 0x7F) continue;
    if (auto code = UnicodeToCp437(*c)) out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace hk
