#pragma once
// The controls a player can put on keys and controller buttons, the key map that says which
// keys and buttons they are, and the controls file it is read from. The game's controls (the
// four thrusts, the landing gear, quit) stand for the key events the game reads; the front
// end's (pause, help, quieter, louder) never reach the game. A map changes only which key
// sends which event, so a recording made under one replays without it.
//
// The controls file, one control a line, '#' starting a comment:
//   up = W Up                 the keys of a control, by place (physical_keys.hpp)
//   pad gear = a b            the controller buttons of gear, start or quit
// A control named in the file has exactly the keys listed (its usual keys no longer send its
// event); a key belongs to the control named last; the others keep their usual keys.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/backend.hpp"
#include "platform/keys/pad_keys.hpp"
#include "platform/keys/physical_keys.hpp"

namespace hk {

enum class Control : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Gear,
  Quit,
  Pause,
  Help,
  Quieter,
  Louder
};
constexpr int ControlCount = 10;
constexpr int KeysPerControl = 4;

// The name of a control in the controls file ("up", "gear", "quieter", ...).
std::string_view ControlName(Control control);
// The key event of one of the game's controls; none for the front end's.
std::optional<InputItem> ControlItem(Control control);

// The buttons of a controller that can be given a control (the D-pad and the left stick always
// steer), by SDL's names for them.
enum class PadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder
};
constexpr int PadButtonCount = 11;
std::string_view PadButtonName(PadButton button);

struct KeyMap {
  // The keys of each control, None for an empty place.
  std::array<std::array<PhysicalKey, KeysPerControl>, ControlCount> keys{};
  // Whether the player named the control's keys (its usual keys then lose its event).
  std::array<bool, ControlCount> chosen{};
  // What each controller button does, if anything: South (gear), Start or Back (quit).
  std::array<std::optional<PadControl>, PadButtonCount> pad{};
};

// Up, Down, Left, Right, Space and Q; Pause and P, F1, Minus and Equals (and the keypad's minus
// and plus) for quieter and louder; the controller's A, Start and Back.
KeyMap DefaultKeyMap();

// The key map of a controls file's text over the defaults. A line that cannot be read is left
// out, with one message for it in `problems` ("line 3: no key named Foo").
KeyMap ReadControls(std::string_view text, std::vector<std::string>& problems);

// The controls file of a key map: every control with its keys, and the controller's controls
// with their buttons; ReadControls gives the map back.
std::string WriteControls(const KeyMap& map);

// What a key press does: a key event for the game, one of the front end's controls, or
// nothing.
struct KeyPress {
  std::optional<InputItem> key;
  std::optional<Control> frontEnd;
};

// A press of the key at `place`, whose own event (the front end's reading of the key without a
// map: a letter, an arrow, ...) is `own`, while a line is typed or not. While a line is typed
// keys type as they always do, and only the front end's controls on keys that type nothing
// (F1, Pause) act. Otherwise a key named for a control the player chose sends that control's
// event, the front end's controls act, and a key's own event goes through unless it is the
// event of a control the player put on other keys.
KeyPress MapKeyPress(const KeyMap& map, PhysicalKey place, std::optional<InputItem> own,
                     bool lineInput);

// The controller's control of a button under the map, if any.
std::optional<PadControl> PadButtonControl(const KeyMap& map, PadButton button);

}  // namespace hk
