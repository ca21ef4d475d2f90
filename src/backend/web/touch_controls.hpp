#pragma once
// The page's touch controls (touch_controls.js): the key each one gives, by the name its element
// carries in data-key, which is the input-script name of the key.
#include <string_view>

#include "platform/backend/backend.hpp"
#include "platform/keys/keys.hpp"

namespace hk {

// The page's touch controls by their keys' script names ("q" for the letter), and whether a held
// one repeats: Enter, Esc and q do not, so that a finger resting on one does not run through the
// screens.
struct TouchControl {
  std::string_view name;
  InputItem item;
  bool repeats;
};
constexpr TouchControl TouchControls[] = {
    {"up", InputItem::Extended(ScanUp), true},
    {"down", InputItem::Extended(ScanDown), true},
    {"left", InputItem::Extended(ScanLeft), true},
    {"right", InputItem::Extended(ScanRight), true},
    {"space", InputItem::Character(KeySpace), true},
    {"backspace", InputItem::Character(KeyBackspace), true},
    {"enter", InputItem::Character(KeyEnter), false},
    {"esc", InputItem::Character(KeyEscape), false},
    {"q", InputItem::Character('q'), false},
};

}  // namespace hk
