#pragma once
// Keys by their place on the keyboard, named as on a US layout ("A", "Up", "F1", "Keypad8",
// "Minus"): the names of the controls file and of the help card. Each front end maps its own
// key codes to these places, so that a key map means the same keys in the window and the page.
#include <cstdint>
#include <string_view>

namespace hk {

// A place on the keyboard: an index into the table of names; None for a key without a name.
// The places the front ends name in their texts have names here too.
enum class PhysicalKey : std::uint8_t {
  None = 0,
  Up = 37,
  Down,
  Left,
  Right,
  Space,
  Enter,
  Escape,
};

// The name of a place ("" for None).
std::string_view PhysicalKeyName(PhysicalKey key);
// The place of a name, ignoring case; None for a name that is not in the table.
PhysicalKey PhysicalKeyNamed(std::string_view name);
// How texts show a key: its name, or a shorter mark ("-" for Minus, "Num +" for KeypadPlus).
std::string_view PhysicalKeyLabel(PhysicalKey key);
// Whether the key types a character in a line (letters, digits, signs, Space, the keypad's
// digits and signs); Enter, Escape, Backspace, the arrows and the function keys do not.
bool PhysicalKeyTypes(PhysicalKey key);

}  // namespace hk
