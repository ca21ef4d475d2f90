#pragma once
// SDL key presses and typed text as the game's key events.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/backend.hpp"
#include "platform/keys/physical_keys.hpp"

namespace hk {

// Alt+Enter and F11: the window's fullscreen toggle, which the game never sees.
bool IsFullscreenToggle(SDL_Keycode key, Uint16 mod);

// The key event of one press or auto-repeat, or nothing for a key the game has no code for.
// While a line is typed only Enter, Backspace, Esc and the arrows come from key presses; the
// characters come from the typed text.
std::optional<InputItem> KeyPressItem(SDL_Keycode key, SDL_Scancode scan, Uint16 mod,
                                      bool lineInput);

// The place of a key on the keyboard, as the key map names it; None for one without a name.
PhysicalKey ScancodePlace(SDL_Scancode scan);

// Typed text (UTF-8) as code page 437 bytes, one per character; characters that the code page
// does not have, control characters and broken sequences are dropped.
std::string TypedTextToCp437(std::string_view utf8);

}  // namespace hk
