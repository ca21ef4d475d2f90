/*
 * Builds the final picture in layers, each painted over the one before: the game's pixels, then
 * the card, then the banner. ComposeOverlay first writes every pixel of the output, so nothing of
 * an earlier frame remains, and only this layer is dimmed. The card and banner are filled boxes
 * with glyphs on top, clipped to the screen by FillRect and DrawText. CardLines prepares help rows
 * as plain strings, relying on the font's fixed cell width to line up the keys.
 */
#include "backend/window/overlay.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/surface/screen.hpp"
#include "platform/text/font.hpp"

namespace hk {

namespace {

constexpr std::uint32_t CardBackground = 0xFF101828;
constexpr std::uint32_t CardBorder = 0xFFAAAAAA;
constexpr std::uint32_t HeadlineColour = 0xFFFFFF55;
constexpr std::uint32_t TextColour = 0xFFFFFFFF;
constexpr std::uint32_t BannerBackground = 0xFF000000;
// Cells of room between a card's text and its keys, and around its lines.
constexpr int KeyGap = 3;
// Counted in pixels, while KeyGap counts characters.
constexpr int CardPadding = 8;

// A quarter of the colour: a dimmed picture still shows where the taxi is.
std::uint32_t Dimmed(std::uint32_t c) {
  // The mask clears the bits that slide in from the next channel, and alpha is set to full again:
  // 0xFFAAAAAA becomes 0xFF2A2A2A.
  return 0xFF000000u | ((c >> 2) & 0x003F3F3Fu);
}

void FillRect(std::uint32_t* out, int x, int y, int w, int h, std::uint32_t colour) {
  // A banner wider than the screen arrives with a negative x: at w = 700, x is -30 and columns 0
  // to 639 are filled.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, ScreenWidth), y1 = std::min(y + h, ScreenHeight);
  for (int r = y0; r < y1; ++r)
    std::fill(out + r * ScreenWidth + x0, out + r * ScreenWidth + x1, colour);
}

void DrawText(std::uint32_t* out, int x, int y, const std::string& text, std::uint32_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Codes from 128 up would be negative indices where char is signed.
    const auto glyph = static_cast<unsigned char>(text[i]);
    const int left = x + static_cast<int>(i) * CellWidth;
    for (int r = 0; r < CellHeight; ++r) {
      const int py = y + r;
      if (py < 0 || py >= ScreenHeight) continue;
      const std::uint8_t bits = Font[glyph][r];
      for (int c = 0; c < CellWidth; ++c) {
        const int px = left + c;
        // The top bit is the leftmost pixel; clear bits leave the background as it is.
        if (px >= 0 && px < ScreenWidth && (bits & (0x80 >> c)) != 0) {
          out[py * ScreenWidth + px] = colour;
        }
      }
    }
  }
}

int Width(const std::string& text) {
  return static_cast<int>(text.size()) * CellWidth;
}

}  // namespace

std::vector<std::string> CardLines(const std::vector<HelpRow>& rows) {
  std::size_t column = 0;
  for (const HelpRow& row : rows) {
    // Rows without keys, such as a long headline, do not push the key column to the right.
    if (!row.keys.empty()) column = std::max(column, row.text.size());
  }
  std::vector<std::string> lines;
  for (const HelpRow& row : rows) {
    std::string line = row.text;
    if (!row.keys.empty()) {
      // This only ever pads, since column is at least this text's length: with texts of 5 and 9
      // characters, both rows' keys start at 12.
      line.resize(column + KeyGap, ' ');
      line += row.keys;
    }
    lines.push_back(line);
  }
  return lines;
}

void ComposeOverlay(const std::uint8_t* indices, const std::uint32_t (&palette)[16],
                    const Overlay& overlay, std::uint32_t* out) {
  const std::size_t size = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
  for (std::size_t i = 0; i < size; ++i) {
    // The mask keeps any index within the palette's 16 entries.
    const std::uint32_t c = palette[indices[i] & 15];
    out[i] = overlay.dim ? Dimmed(c) : c;
  }
  if (!overlay.card.empty()) {
    int textWidth = 0;
    for (const std::string& line : overlay.card) textWidth = std::max(textWidth, Width(line));
    const int w = std::min(textWidth + 2 * CardPadding, ScreenWidth);
    const int h = std::min(static_cast<int>(overlay.card.size()) * CellHeight + 2 * CardPadding,
                           ScreenHeight);
    const int x = (ScreenWidth - w) / 2, y = (ScreenHeight - h) / 2;
    FillRect(out, x, y, w, h, CardBorder);
    // Filling one pixel further in leaves the first fill showing as the border.
    FillRect(out, x + 1, y + 1, w - 2, h - 2, CardBackground);
    for (std::size_t i = 0; i < overlay.card.size(); ++i) {
      const std::string& line = overlay.card[i];
      // The headline in the middle, the other lines from the left.
      const int left = i == 0 ? (ScreenWidth - Width(line)) / 2 : x + CardPadding;
      DrawText(out, left, y + CardPadding + static_cast<int>(i) * CellHeight, line,
               i == 0 ? HeadlineColour : TextColour);
    }
  }
  if (!overlay.banner.empty()) {
    const int w = Width(overlay.banner) + 2 * CardPadding;
    // The box is CellHeight + CardPadding high, which leaves CardPadding rows free beneath it.
    const int x = (ScreenWidth - w) / 2, y = ScreenHeight - CellHeight - 2 * CardPadding;
    FillRect(out, x, y, w, CellHeight + CardPadding, CardBorder);
    FillRect(out, x + 1, y + 1, w - 2, CellHeight + CardPadding - 2, BannerBackground);
    DrawText(out, x + CardPadding, y + CardPadding / 2, overlay.banner, HeadlineColour);
  }
}

}  // namespace hk
