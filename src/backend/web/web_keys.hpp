#pragma once
// The browser's key presses as the game's key events. Keys the game reads are taken by their
// place on the keyboard (KeyboardEvent.code); while a line is typed, characters come from what
// the layout makes of the key (KeyboardEvent.key) in code page 437. No browser here: the
// backend hands over the event's fields.
#include <optional>
#include <string_view>

#include "platform/backend/backend.hpp"
#include "platform/keys/physical_keys.hpp"

namespace hk {

struct BrowserKey {
  std::string_view code;  // "KeyQ", "ArrowUp", "Numpad8", ...
  std::string_view key;   // "q", "Q", "ä", "ArrowUp", "Enter", ...
  bool shift = false, ctrl = false, alt = false, meta = false;
  // A key an input method takes into its composition (keyCode 229): its text comes later, as
  // text put into the page's field.
  bool composing = false;
};

// The key event for the game, or nothing when the game has no use for the key (then the
// browser keeps its own meaning, e.g. Ctrl+R or F5).
std::optional<InputItem> BrowserKeyItem(const BrowserKey& k, bool lineInput);

// A character put in as text rather than as a key (by a phone's keyboard, an input method or
// dictation) while a line is typed: its code page 437 code, as a typed key gives it; nothing
// for a character the code page lacks or a control character.
std::optional<std::uint8_t> TypedCharacterCode(char32_t c);

// The place of a key (KeyboardEvent.code) as the key map names it; None for one without a name.
PhysicalKey BrowserCodePlace(std::string_view code);

// Alt+Enter: the page's fullscreen on or off.
bool IsFullscreenKey(const BrowserKey& k);

}  // namespace hk
