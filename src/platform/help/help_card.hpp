#pragma once
// What the front end tells the player in words, in the player's language (code page 437, as
// the catalogue gives it): the help card, the line of what the game waits for now, the pause
// mark, the first start's hint and the volume. The keys named are those of the live key map.
// The window draws these over the picture, the page shows them beside it; neither ever draws
// them into the game's surface.
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/awaiting.hpp"
#include "platform/keys/controls.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

// A key as the help names it: the arrows and Space in words, the others as in the key map.
std::string KeyLabel(PhysicalKey key, const Catalogue& words);
// The keys of a control, "/" between them ("W/Up"); the first `most` only.
std::string ControlKeys(const KeyMap& map, Control control, const Catalogue& words,
                        int most = KeysPerControl);

// A row of the help card: a text, and the keys it names (empty for a heading or a sentence).
struct HelpRow {
  std::string text;
  std::string keys;
};

// The help card: its title, every control with its keys, what the game waits for now, how to
// pause and how to leave, and how to close the card.
std::vector<HelpRow> HelpCard(const KeyMap& map, Awaiting what, const Catalogue& words);

// One line of the keys that do something now ("Space: continue"); empty when the game waits
// for nothing from the player.
std::string WaitLine(const KeyMap& map, Awaiting what, const Catalogue& words);

// The mark of a paused game: a headline and how to go on.
std::vector<std::string> PauseMark(const KeyMap& map, const Catalogue& words);

// The first start's hint: which key shows the help.
std::string HelpHint(const KeyMap& map, const Catalogue& words);

// The volume, 0 to 100 per cent.
std::string VolumeLine(int percent, const Catalogue& words);

}  // namespace hk
