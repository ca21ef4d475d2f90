#include "backend/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keys/keys.hpp"
#include "platform/text/cp437.hpp"

namespace hk {
namespace {

// A row that leaves out the scan code still checks it: '8' from the keypad must come with scan 0.
struct Case {
  BrowserKey key;
  bool lineInput;
  std::optional<std::uint8_t> character;  // nothing: no key event at all
  std::uint8_t scan = 0;                  // with character 0: an extended key
};

void Expect(const Case& c) {
  const std::optional<InputItem> item = BrowserKeyItem(c.key, c.lineInput);
  // The cases share the assertions below, so this trace is what tells which row failed.
  SCOPED_TRACE(testing::Message() << "code " << c.key.code << ", key " << c.key.key
                                  << (c.lineInput ? ", typing a line" : ""));
  if (!c.character) {
    EXPECT_FALSE(item.has_value());
    return;
  }
  // An empty item ends this call before the dereferences below; the caller's loop still goes on to
  // its next case.
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->kind, InputItem::Key);
  EXPECT_EQ(item->character, *c.character);
  EXPECT_EQ(item->scan, c.scan);
}

TEST(BrowserKeys, TheGamesKeysByTheirPlace) {
  const Case cases[] = {
      {{"ArrowUp", "ArrowUp"}, false, 0, ScanUp},
      {{"ArrowDown", "ArrowDown"}, false, 0, ScanDown},
      {{"ArrowLeft", "ArrowLeft"}, true, 0, ScanLeft},
      {{"ArrowRight", "ArrowRight"}, false, 0, ScanRight},
      // The keypad with Num Lock off gives arrows; with it on, digits.
      {{"Numpad8", "ArrowUp"}, false, 0, ScanUp},
      {{"Numpad8", "8"}, false, '8'},
      {{"Numpad7", "Home"}, false, std::nullopt},
      {{"NumpadAdd", "+"}, false, '+'},
      {{"Space", " "}, false, KeySpace},
      {{"Enter", "Enter"}, false, KeyEnter},
      {{"NumpadEnter", "Enter"}, true, KeyEnter},
      {{"Escape", "Escape"}, false, KeyEscape},
      {{"Backspace", "Backspace"}, true, KeyBackspace},
      // Letters by place (q ends a game wherever the layout puts its q), in the case typed.
      {{"KeyQ", "q"}, false, 'q'},
      {{"KeyQ", "Q", true}, false, 'Q'},
      {{"KeyQ", "a"}, false, 'q'},
      {{"KeyQ", "Q"}, false, 'Q'},  // Caps Lock
      {{"Digit5", "5"}, false, '5'},
      {{"Digit5", "%", true}, false, std::nullopt},
      {{"Quote", "ä"}, false, std::nullopt},
      {{"F5", "F5"}, false, std::nullopt},
      {{"ShiftLeft", "Shift", true}, false, std::nullopt},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(BrowserKeys, TypedCharactersAsCodePage437WhileALineIsTyped) {
  // The flag alone changes some answers: KeyQ giving "a" is 'a' here but 'q' in play, and shifted
  // Digit5 is '%' here but nothing in play.
  const Case cases[] = {
      {{"Quote", "ä"}, true, 132},
      {{"Semicolon", "ö"}, true, 148},
      {{"Quote", "Ä", true}, true, 142},
      {{"Semicolon", "Ö", true}, true, 153},
      {{"KeyQ", "a"}, true, 'a'},  // the layout's letter, not the place's
      {{"Digit5", "%", true}, true, '%'},
      {{"Space", " "}, true, ' '},
      {{"Digit2", "@", false, true, true}, true, '@'},         // AltGr
      {{"KeyE", "€", false, true, true}, true, std::nullopt},  // not in the code page
      {{"Tab", "Tab"}, true, std::nullopt},
      {{"Dead", "Dead"}, true, std::nullopt},
  };
  for (const Case& c : cases) Expect(c);
}

TEST(BrowserKeys, TheBrowsersOwnShortcutsStayItsOwn) {
  // The flags after the key's text are Shift, Ctrl, Alt and Cmd, in that order.
  const Case cases[] = {
      {{"KeyR", "r", false, true}, false, std::nullopt},  // Ctrl+R
      {{"KeyR", "r", false, true}, true, std::nullopt},
      {{"ArrowLeft", "ArrowLeft", false, false, true}, false, std::nullopt},  // Alt+Left
      {{"KeyC", "c", false, false, false, true}, true, std::nullopt},         // Cmd+C
      {{"Enter", "Enter", false, false, true}, false, std::nullopt},          // Alt+Enter
  };
  for (const Case& c : cases) Expect(c);
  EXPECT_TRUE(IsFullscreenKey({"Enter", "Enter", false, false, true}));
  EXPECT_TRUE(IsFullscreenKey({"NumpadEnter", "Enter", false, false, true}));
  // Neither Enter without Alt nor Alt with another key may count.
  EXPECT_FALSE(IsFullscreenKey({"Enter", "Enter"}));
  EXPECT_FALSE(IsFullscreenKey({"KeyF", "f", false, false, true}));
}

// What an input method composes reaches the game as text when it is put in, never as the keys
// of the composition: an Enter that ends a composition must not end the line before the text.
TEST(BrowserKeys, KeysOfACompositionAreLeftToTheInputMethod) {
  BrowserKey enter{"Enter", "Enter"};
  BrowserKey letter{"KeyA", "Process"};
  enter.composing = letter.composing = true;
  for (const bool lineInput : {false, true}) {
    EXPECT_FALSE(BrowserKeyItem(enter, lineInput).has_value());
    EXPECT_FALSE(BrowserKeyItem(letter, lineInput).has_value());
  }
}

TEST(BrowserKeys, TextPutInIsCodePage437AsTypedKeysAre) {
  const struct {
    char32_t c;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {U'J', 'J'},           {U'\u00e4', 132},        {U'\u00d6', 153},
      {U' ', ' '},           {U'\u00a3', 156},        {U'\u20ac', std::nullopt},
      {U'\n', std::nullopt}, {U'\x7f', std::nullopt}, {U'\U0001F695', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(TypedCharacterCode(c.c), c.code);
    // The same character typed as a key gives the same code.
    std::string typed;
    AppendUtf8(typed, c.c);
    const std::optional<InputItem> item = BrowserKeyItem({"KeyX", typed}, true);
    ASSERT_EQ(item.has_value(), c.code.has_value());
    if (item) {
      EXPECT_EQ(item->character, *c.code);
    }
  }
}

// The browser's codes name the same places as the window's scancodes; every place has one.
TEST(BrowserKeys, CodesNameTheKeyMapsPlaces) {
  const struct {
    const char* code;
    const char* place;
  } cases[] = {
      {"KeyQ", "Q"},
      {"Digit0", "0"},
      {"Numpad8", "Keypad8"},
      {"ArrowUp", "Up"},
      {"F1", "F1"},
      {"F12", "F12"},
      {"Pause", "Pause"},
      {"Equal", "Equals"},
      {"IntlBackslash", "LessThan"},
      {"NumpadAdd", "KeypadPlus"},
      {"Space", "Space"},
      {"Minus", "Minus"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PhysicalKeyName(BrowserCodePlace(c.code)), c.place) << c.code;
  for (const char* unnamed : {"", "Key", "KeyAB", "F0", "F13", "Fn", "Numpad", "Lang1"}) {
    EXPECT_EQ(BrowserCodePlace(unnamed), PhysicalKey::None) << unnamed;
  }
}

}  // namespace
}  // namespace hk
