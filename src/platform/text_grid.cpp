#include "platform/text_grid.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "platform/error_report.hpp"
#include "platform/font.hpp"
#include "platform/number_text.hpp"

namespace hk {

namespace {

// Each glyph row byte expanded to eight pixel bytes of 0 or 1, leftmost pixel first in memory.
// Multiplying by a colour 0..15 gives the painted row without any carry between bytes.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t m = 0;
    for (int i = 0; i < 8; ++i) {
      if (b & (0x80 >> i)) {
        // Byte i of the word in memory order, whatever the machine's byte order.
        if constexpr (std::endian::native == std::endian::little) {
          m |= std::uint64_t{1} << (8 * i);
        } else {
          m |= std::uint64_t{1} << (8 * (7 - i));
        }
      }
    }
    masks[b] = m;
  }
  return masks;
}

constexpr std::array<std::uint64_t, 256> RowMasks = MakeRowMasks();

std::uint8_t* CellOrigin(Screen& screen, int row, int column) {
  return screen.pixels() + (row - 1) * CellHeight * ScreenWidth + (column - 1) * CellWidth;
}

// Moves the cursor one column on, to the next row after column 80.
void AdvanceCursor(Screen& screen) {
  if (++screen.cursorColumn > TextColumns) EndLine(screen);
}

}  // namespace

void PaintCell(Screen& screen, int row, int column, unsigned char code) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  const std::uint64_t colour = static_cast<std::uint64_t>(screen.CurrentColour() & 15);
  std::uint8_t* p = CellOrigin(screen, row, column);
  const std::uint8_t* glyph = Font[code];
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
    const std::uint64_t rowPixels = RowMasks[glyph[y]] * colour;
    std::memcpy(p, &rowPixels, CellWidth);
  }
}

// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
void InvertCell(Screen& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  std::uint8_t* p = CellOrigin(screen, row, column);
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth)
    for (int x = 0; x < CellWidth; ++x) p[x] = static_cast<std::uint8_t>(15 - (p[x] & 15));
}

void MoveTextCursor(Screen& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) {
    RaiseError(ErrorIllegalFunctionCall, "text cursor position row " + std::to_string(row) +
                                             ", column " + std::to_string(column) +
                                             " is outside rows 1-30 and columns 1-80");
  }
  screen.cursorRow = row;
  screen.cursorColumn = column;
}

void PrintText(Screen& screen, std::string_view text) {
  const int n = static_cast<int>(text.size());
  if (n <= TextColumns && screen.cursorColumn + n - 1 > TextColumns) EndLine(screen);
  // A text that ends before the last column of a row on the screen: its cells lie side by side.
  const int row = screen.cursorRow, column = screen.cursorColumn;
  if (row >= 1 && row <= TextRows && column >= 1 && column + n < TextColumns) {
    const std::uint64_t colour = static_cast<std::uint64_t>(screen.CurrentColour() & 15);
    std::uint8_t* cell = CellOrigin(screen, row, column);
    for (char c : text) {
      const std::uint8_t* glyph = Font[static_cast<unsigned char>(c)];
      std::uint8_t* p = cell;
      for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
        const std::uint64_t rowPixels = RowMasks[glyph[y]] * colour;
        std::memcpy(p, &rowPixels, CellWidth);
      }
      cell += CellWidth;
    }
    screen.cursorColumn = column + n;
    return;
  }
  for (char c : text) {
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, static_cast<unsigned char>(c));
    AdvanceCursor(screen);
  }
}

void PrintNumber(Screen& screen, float value) {
  PrintText(screen, FormatNumber(value).view());
}

void EndLine(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < TextRows - 1) {
    ++screen.cursorRow;
    return;
  }
  // Rows 2..29 move up one row; row 29 is cleared; row 30 stays where it is.
  constexpr int RowBytes = CellHeight * ScreenWidth;
  std::uint8_t* px = screen.pixels();
  std::memmove(px, px + RowBytes, static_cast<std::size_t>(RowBytes) * (TextRows - 2));
  std::memset(px + RowBytes * (TextRows - 2), 0, RowBytes);
  screen.cursorRow = TextRows - 1;
}

}  // namespace hk
