#pragma once
// What the window shows over the game's picture, never in the game's surface: the picture
// dimmed while the game is paused or a card is up, a card of lines in the middle (the help, the
// pause mark), and a banner line at the foot (the first start's hint, the volume). Drawn in
// the game's own font at the surface's 640 x 480, so that it scales with the picture. Plain
// code over pixel buffers, no SDL.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/help/help_card.hpp"

namespace hk {

struct Overlay {
  bool dim = false;
  std::vector<std::string> card;  // code page 437; the first line is the card's headline
  std::string banner;             // code page 437
  bool empty() const { return !dim && card.empty() && banner.empty(); }
  bool operator==(const Overlay&) const = default;
};

// The help card's rows as the card's lines: each text, then its keys in a column of their own.
std::vector<std::string> CardLines(const std::vector<HelpRow>& rows);

// The surface (640 x 480 colour indices through `palette`, ARGB) with `overlay` over it, into
// `out` (640 x 480 ARGB pixels).
void ComposeOverlay(const std::uint8_t* indices, const std::uint32_t (&palette)[16],
                    const Overlay& overlay, std::uint32_t* out);

}  // namespace hk
