/*
 * Checks how SDL's input becomes the game's own: key presses, the fullscreen keys, typed text and
 * the physical places of keys. The functions under test are called directly with SDL's constants,
 * so no window or event queue is needed. A typed line has two sources that must not overlap:
 * KeyPressItem supplies keys such as Enter and the arrows, while the characters come through
 * TypedTextToCp437. The tests share no state, and the first three walk through tables of cases.
 */
#include "backend/sdl/key_map.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/keys/keys.hpp"

namespace hk {
namespace {

// Three kinds of result share the character field: -1 for no event, 0 for an extended key that
// scanOut tells apart, and otherwise the code page 437 code. Cases with a character leave scanOut
// at 0.
struct KeyCase {
  const char* what;
  SDL_Keycode key;
  SDL_Scancode scan;
  Uint16 mod;
  bool lineInput;
  int character;  // -1: no event
  int scanOut = 0;
};

constexpr Uint16 None = KMOD_NONE;
constexpr Uint16 Num = KMOD_NUM;

// Letters follow the key code, so the layout decides, and Shift and Caps Lock cancel each other
// out. The umlaut keys come as Unicode, 0xE4 for ä, and leave as code page 437, 132. The keypad
// depends on Num Lock: with it on, 8 is a digit; with it off, 8 is the up arrow, while 7 and 5
// give nothing. Ctrl or Alt with a letter gives nothing. While a line is typed, a character key
// must yield no event here, or it would arrive twice.
const KeyCase KeyCases[] = {
    {"up arrow", SDLK_UP, SDL_SCANCODE_UP, None, false, 0, ScanUp},
    {"down arrow", SDLK_DOWN, SDL_SCANCODE_DOWN, None, false, 0, ScanDown},
    {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, None, false, 0, ScanLeft},
    {"right arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, None, false, 0, ScanRight},
    {"arrow with shift", SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, false, 0, ScanUp},
    {"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, None, false, 0, ScanUp},
    {"keypad 2, Num Lock off", SDLK_KP_2, SDL_SCANCODE_KP_2, None, false, 0, ScanDown},
    {"keypad 4, Num Lock off", SDLK_KP_4, SDL_SCANCODE_KP_4, None, false, 0, ScanLeft},
    {"keypad 6, Num Lock off", SDLK_KP_6, SDL_SCANCODE_KP_6, None, false, 0, ScanRight},
    {"keypad arrow reported as arrow", SDLK_LEFT, SDL_SCANCODE_KP_4, None, false, 0, ScanLeft},
    {"keypad 8, Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, Num, false, '8'},
    {"keypad 0, Num Lock on", SDLK_KP_0, SDL_SCANCODE_KP_0, Num, false, '0'},
    {"keypad 7, Num Lock off (Home)", SDLK_KP_7, SDL_SCANCODE_KP_7, None, false, -1},
    {"keypad 5, Num Lock off", SDLK_KP_5, SDL_SCANCODE_KP_5, None, false, -1},
    {"keypad 8, Num Lock on, typing", SDLK_KP_8, SDL_SCANCODE_KP_8, Num, true, -1},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, None, false, KeyEnter},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Num, false, KeyEnter},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, None, false, KeyEscape},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, None, false, KeyBackspace},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, None, false, ' '},
    {"space with Num Lock", SDLK_SPACE, SDL_SCANCODE_SPACE, Num, false, ' '},
    {"q", SDLK_q, SDL_SCANCODE_Q, None, false, 'q'},
    {"q with Num Lock on", SDLK_q, SDL_SCANCODE_Q, Num, false, 'q'},
    {"Shift+q", SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, false, 'Q'},
    {"q with Caps Lock", SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS, false, 'Q'},
    {"Shift+q with Caps Lock", SDLK_q, SDL_SCANCODE_Q, KMOD_RSHIFT | KMOD_CAPS, false, 'q'},
    // The layout decides the letter: the key in the place of A on a French keyboard gives q.
    {"q by layout", SDLK_q, SDL_SCANCODE_A, None, false, 'q'},
    {"a by layout", SDLK_a, SDL_SCANCODE_Q, None, false, 'a'},
    {"Finnish a-umlaut key", 0xE4, SDL_SCANCODE_APOSTROPHE, None, false, 132},
    {"Finnish o-umlaut key with Shift", 0xF6, SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, false, 153},
    {"digit", SDLK_1, SDL_SCANCODE_1, None, false, '1'},
    {"digit with Shift", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, false, -1},
    {"Ctrl+q", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL, false, -1},
    {"Alt+q", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, false, -1},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, None, false, -1},
    {"Left Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, -1},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, None, false, -1},
    {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false, -1},
    {"Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, false, -1},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, None, false, -1},
    {"F11 while typing", SDLK_F11, SDL_SCANCODE_F11, None, true, -1},
    // While a line is typed, the characters come from the text input alone.
    {"typing: q", SDLK_q, SDL_SCANCODE_Q, None, true, -1},
    {"typing: space", SDLK_SPACE, SDL_SCANCODE_SPACE, None, true, -1},
    {"typing: digit", SDLK_5, SDL_SCANCODE_5, None, true, -1},
    {"typing: Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, None, true, KeyEnter},
    {"typing: Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, None, true, KeyBackspace},
    {"typing: Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, None, true, KeyEscape},
    {"typing: left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, None, true, 0, ScanLeft},
    {"typing: keypad 4, Num Lock off", SDLK_KP_4, SDL_SCANCODE_KP_4, None, true, 0, ScanLeft},
    {"typing: Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true, -1},
};

TEST(KeyMap, KeyPressesGiveTheGamesKeyEvents) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.what);
    const std::optional<InputItem> item = KeyPressItem(c.key, c.scan, c.mod, c.lineInput);
    // A press without an event must give an empty optional, not an item with character 0, which
    // would pass for an extended key.
    if (c.character < 0) {
      EXPECT_FALSE(item.has_value());
      continue;
    }
    // The lines below dereference the item, so an empty one has to end the test here.
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->kind, InputItem::Key);
    EXPECT_EQ(item->character, c.character);
    // A plain character must carry scan code 0. The arrows are recognised by character 0 together
    // with their scan code.
    EXPECT_EQ(item->scan, c.character == 0 ? c.scanOut : 0);
  }
}

TEST(KeyMap, OnlyAltEnterAndF11ToggleFullscreen) {
  // F11 toggles with or without Shift, whereas either Enter needs Alt; Ctrl does not do. The table
  // above expects no key event for F11 and Alt+Enter, so switching the window does not also press
  // Enter in the game.
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool toggles;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true},
      {SDLK_RETURN, KMOD_LALT, true},   {SDLK_RETURN, KMOD_RALT, true},
      {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_F10, KMOD_NONE, false},
      {SDLK_SPACE, KMOD_LALT, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFullscreenToggle(c.key, c.mod), c.toggles) << c.key << " mod " << c.mod;
  }
}

TEST(TypedText, Utf8BecomesCodePage437) {
  // A character without a code in the table is left out, with no substitute in its place: "x€y"
  // becomes "xy". Broken sequences vanish in the same way while the text after them is kept. The
  // overlong C0 AF must not come out as the slash that it spells in a longer form.
  struct Case {
    const char* utf8;
    // A std::string, so that the comparison below is of the characters and not of pointers.
    std::string cp437;
  } cases[] = {
      {"Matti", "Matti"},
      {"M\xC3\xA4tti", "M\x84tti"},                              // ä
      {"\xC3\xB6\xC3\x84\xC3\x96", "\x94\x8E\x99"},              // ö Ä Ö
      {"\xC3\xA5\xC3\x85\xC3\xA9\xC3\xBC", "\x86\x8F\x82\x81"},  // å Å é ü
      {"\xC3\x9F", "\xE1"},                                      // sharp s
      {"a b", "a b"},
      {"x\xE2\x82\xACy", "xy"},    // the euro sign has no code
      {"\xE6\x97\xA5", ""},        // nor has a CJK character
      {"\xF0\x9F\x98\x80!", "!"},  // nor an emoji
      {"a\xC3", "a"},              // truncated sequence
      {"\xC0\xAFz", "z"},          // overlong sequence
      {"\xED\xA0\x80q", "q"},      // a surrogate
      {"tab\there", "tabhere"},    // control characters are no typed text
      {"\xE2\x96\x91", "\xB0"},    // light shade, from the upper half of the table
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedTextToCp437(c.utf8), c.cp437) << c.utf8;
  }
}

// Every place a controls file can name is a key of SDL's, and no two keys share a place.
TEST(KeyPlaces, EveryNamedPlaceIsOneScancode) {
  // One counter for each possible place, indexed by the value of PhysicalKey. The values must stay
  // below 256, for the index is not checked.
  std::vector<int> scancodes(256, 0);
  for (int scan = 0; scan < SDL_NUM_SCANCODES; ++scan) {
    const PhysicalKey place = ScancodePlace(static_cast<SDL_Scancode>(scan));
    // Scancodes that have no place give None and are not counted; the range also has numbers that
    // belong to no key.
    if (place != PhysicalKey::None) ++scancodes[static_cast<std::size_t>(place)];
  }
  // The names are taken to run on from 1 without a gap, and the first empty one ends the loop. A
  // value without a name in the middle would leave the places after it unchecked.
  for (int i = 1; !PhysicalKeyName(static_cast<PhysicalKey>(i)).empty(); ++i) {
    // A count of 0 means a name that no key can reach, and 2 means that two keys would act as one.
    EXPECT_EQ(scancodes[static_cast<std::size_t>(i)], 1)
        << PhysicalKeyName(static_cast<PhysicalKey>(i));
  }
  // The counts would not notice two places exchanged, so a few are checked by name. The digits
  // deserve it: SDL numbers its scancodes from 1 to 9 with 0 after them, so arithmetic that starts
  // from 0 would be off.
  EXPECT_EQ(PhysicalKeyName(ScancodePlace(SDL_SCANCODE_0)), "0");
  EXPECT_EQ(PhysicalKeyName(ScancodePlace(SDL_SCANCODE_1)), "1");
  EXPECT_EQ(PhysicalKeyName(ScancodePlace(SDL_SCANCODE_F12)), "F12");
  EXPECT_EQ(PhysicalKeyName(ScancodePlace(SDL_SCANCODE_KP_9)), "Keypad9");
  EXPECT_EQ(PhysicalKeyName(ScancodePlace(SDL_SCANCODE_Q)), "Q");
}

}  // namespace
}  // namespace hk
