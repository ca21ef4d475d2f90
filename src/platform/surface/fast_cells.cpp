// The fast surface's text cells: a cell that already shows its glyph in its colour is left as
// it is, and so is a whole text drawn last at its place while nothing has written over its row.
#include <array>
#include <bit>
#include <cstring>

#include "platform/surface/fast_surface.hpp"

namespace hk {

namespace {

// Each glyph row byte expanded to eight pixel bytes of 0 or 1, the leftmost pixel first in
// memory. Multiplying by a colour 0..15 gives the painted row, with no carry between bytes.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t m = 0;
    for (int i = 0; i < CellWidth; ++i) {
      if (b & (0x80 >> i)) {
        // Byte i of the word in memory order, whatever the machine's byte order.
        if constexpr (std::endian::native == std::endian::little) {
          m |= std::uint64_t{1} << (8 * i);
        } else {
          m |= std::uint64_t{1} << (8 * (CellWidth - 1 - i));
        }
      }
    }
    masks[b] = m;
  }
  return masks;
}
static_assert(CellWidth == sizeof(std::uint64_t), "a row of a cell is one word");
constexpr std::array<std::uint64_t, 256> RowMasks = MakeRowMasks();

bool OnGrid(int row, int column) {
  return row >= 1 && row <= TextRows && column >= 1 && column <= TextColumns;
}

}  // namespace

// The cell notes are of glyphs in one font; another font's glyphs of the same codes differ.
void FastSurface::useFont(const GlyphTable& font) {
  if (&font == font_) return;
  notes_.cells().forgetAll();
  font_ = &font;
}

// Paints a cell (numbered from 0) and notes what it shows.
void FastSurface::paintCell(int cell, unsigned char code, std::uint8_t colour,
                            const GlyphTable& font) {
  const int left = cell % TextColumns * CellWidth, top = cell / TextColumns * CellHeight;
  notes_.wrote(left, top, left + CellWidth - 1, top + CellHeight - 1, SurfaceNotes::Mixed);
  notes_.cells().note(cell, CellNotes::Of(code, colour));
  std::uint8_t* p = surface() + top * ScreenWidth + left;
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
    const std::uint64_t rowPixels = RowMasks[font[code][y]] * colour;
    std::memcpy(p, &rowPixels, CellWidth);
  }
}

void FastSurface::DrawCell(int row, int column, unsigned char code, const GlyphTable& font) {
  settle();
  if (!OnGrid(row, column)) return;
  useFont(font);
  paintCell(CellNotes::Cell(row - 1, column - 1), code, ColourIndex(plain_.CurrentColour()), font);
}

bool FastSurface::memoShowsAgain(PrintMemo& memo, std::uint32_t era) {
  if (!notes_.cells().show(memo.cell, memo.text.data(), memo.length, memo.colour)) return false;
  memo.era = era;
  return true;
}

// The cells of a text that its memo does not show: those that show another glyph or colour are
// painted, and the text is kept in the memo of its place.
void FastSurface::paintCells(int row, int column, std::string_view codes, const GlyphTable& font,
                             std::uint64_t tag) {
  const int n = static_cast<int>(codes.size());
  if (n == 0) return;
  if (!OnGrid(row, column) || column + n - 1 > TextColumns) {
    for (int i = 0; i < n; ++i)
      DrawCell(row, column + i, static_cast<unsigned char>(codes[i]), font);
    return;
  }
  useFont(font);
  const int colour = plain_.CurrentColour();
  const int cell = CellNotes::Cell(row - 1, column - 1);
  PrintMemo& memo = memos_.at(cell);
  const std::uint16_t* notes = notes_.cells().from(cell);
  for (int i = 0; i < n; ++i) {
    const auto code = static_cast<unsigned char>(codes[i]);
    if (notes[i] == CellNotes::Of(code, colour)) continue;
    paintCell(cell + i, code, ColourIndex(colour), font);
  }
  if (n <= PrintMemo::MaxLength) {
    memo.cell = cell;
    memo.era = notes_.cells().rowEra(row - 1);
    memo.colour = colour;
    memo.length = n;
    memo.tag = tag;
    std::memcpy(memo.text.data(), codes.data(), codes.size());
  }
}

void FastSurface::InvertCell(int row, int column) {
  settle();
  if (!OnGrid(row, column)) return;
  const int left = (column - 1) * CellWidth, top = (row - 1) * CellHeight;
  notes_.wrote(left, top, left + CellWidth - 1, top + CellHeight - 1, SurfaceNotes::Mixed);
  std::uint8_t* p = surface() + top * ScreenWidth + left;
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth)
    for (int x = 0; x < CellWidth; ++x) p[x] = static_cast<std::uint8_t>(15 - (p[x] & 15));
}

void FastSurface::ScrollCellRows(int top, int bottom) {
  settle();
  const int first = (top - 1) * CellHeight, last = bottom * CellHeight - 1;
  notes_.wrote(0, first, MaxX, last, SurfaceNotes::Mixed);
  constexpr int RowBytes = CellHeight * ScreenWidth;
  std::uint8_t* const p = surface() + first * ScreenWidth;
  std::memmove(p, p + RowBytes, static_cast<std::size_t>(RowBytes) * (bottom - top));
  std::memset(p + RowBytes * (bottom - top), 0, RowBytes);
}

}  // namespace hk
