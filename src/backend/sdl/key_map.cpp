#include "backend/sdl/key_map.hpp"

#include "platform/keys/keys.hpp"
#include "platform/text/cp437.hpp"

namespace hk {

namespace {

constexpr auto Character = InputItem::Character;
constexpr auto Extended = InputItem::Extended;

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
        return static_cast<std::uint8_t>('1' + (scan - SDL_SCANCODE_KP_1));
      }
      return std::nullopt;
  }
}

// The letter of a layout's key in upper case, for the letters that have one in the code page.
char32_t UpperCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1: ä to Ä, ö to Ö, ...
  return c;
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

}  // namespace

bool IsFullscreenToggle(SDL_Keycode key, Uint16 mod) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

std::optional<InputItem> KeyPressItem(SDL_Keycode key, SDL_Scancode scan, Uint16 mod,
                                      bool lineInput) {
  if (IsFullscreenToggle(key, mod)) return std::nullopt;
  if (key == SDLK_RETURN || key == SDLK_RETURN2 || key == SDLK_KP_ENTER) return Character(KeyEnter);
  if (key == SDLK_ESCAPE) return Character(KeyEscape);
  if (key == SDLK_BACKSPACE) return Character(KeyBackspace);
  if (auto arrow = ArrowScan(key, scan, mod)) return Extended(*arrow);

  // Typed characters come from the text input while a line is being edited.
  if (lineInput) return std::nullopt;
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) != 0) return std::nullopt;

  if (IsKeypadDigitOrSign(scan)) {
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
  if (key <= 0 || (key & SDLK_SCANCODE_MASK) != 0) return std::nullopt;
  char32_t c = static_cast<char32_t>(key);
  if (IsLetter(c)) {
    if (shift != caps) c = UpperCase(c);
  } else if (shift) {
    // What Shift makes of a digit or a sign depends on the layout; only text input knows it.
    return std::nullopt;
  }
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (auto code = UnicodeToCp437(c)) return Character(*code);
  return std::nullopt;
}

std::string TypedTextToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::optional<char32_t> c = DecodeUtf8(utf8, pos);
    if (!c || *c < 0x20 || *c == 0x7F) continue;
    if (auto code = UnicodeToCp437(*c)) out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace hk
