#pragma once
// What the game waits for from the player right now, as the screens report it to the front
// end. The front end follows it: the help line and the help card say which keys do something,
// the controller's Start stands for the key that goes on, and a pause holds only where time
// runs. It changes what is shown and how keys arrive, never what the game does with a key.
#include <cstdint>

namespace hk {

enum class Awaiting : std::uint8_t {
  Nothing,  // the game is busy (starting, an animation) and takes no key
  Choice,   // a menu: the arrows move, Space chooses
  GoOn,     // a screen to read: Space goes on
  Line,     // a line is typed at a prompt; Enter ends it
  Flight,   // play: the taxi is flown, time runs
  Replay,   // a script plays the game's input; the player's keys are not the game's yet
};

}  // namespace hk
