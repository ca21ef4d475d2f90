#include "platform/text/text_grid.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "platform/compat/bit_cast.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/text/font.hpp"
#include "platform/text/number_text.hpp"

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

// The note of a cell painted with a glyph in a colour: every pixel is then known.
std::uint16_t CellNote(unsigned char code, int colour) {
  return static_cast<std::uint16_t>(0x8000 | colour << 8 | code);
}

// Sets all 128 pixels of the cell at p: the glyph's in the colour, the rest 0.
void PaintGlyph(std::uint8_t* p, unsigned char code, int colour) {
  const std::uint64_t c = static_cast<std::uint64_t>(colour);
  const std::uint8_t* glyph = Font[code];
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
    const std::uint64_t rowPixels = RowMasks[glyph[y]] * c;
    std::memcpy(p, &rowPixels, CellWidth);
  }
}

// Moves the cursor one column on, to the next row after column 80.
void AdvanceCursor(Screen& screen) {
  if (++screen.cursorColumn > TextColumns) EndLine(screen);
}

}  // namespace

void PaintCell(Screen& screen, int row, int column, unsigned char code) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  const int colour = screen.CurrentColour() & 15;
  PaintGlyph(screen.paintCell(row, column, CellNote(code, colour)), code, colour);
}

// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
void InvertCell(Screen& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  std::uint8_t* p = screen.paintCell(row, column, 0);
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

namespace {

// The memo of a print at a cell, when it still holds there in this colour.
bool StillShows(const Screen::PrintMemo& memo, const Screen& screen, int row, int column,
                int colour) {
  return memo.cell == (row - 1) * TextColumns + (column - 1) && memo.colour == colour &&
         memo.era == screen.textRowEra(row);
}

}  // namespace

void PrintText(Screen& screen, std::string_view text) {
  const int n = static_cast<int>(text.size());
  if (n <= TextColumns && screen.cursorColumn + n - 1 > TextColumns) EndLine(screen);
  // A text that ends before the last column of a row on the screen: its cells lie side by side.
  // A cell that still shows the very glyph in the very colour is left as it is, and so is the
  // whole text when it was printed there last and nothing has touched its row since.
  const int row = screen.cursorRow, column = screen.cursorColumn;
  if (row >= 1 && row <= TextRows && column >= 1 && column + n < TextColumns) {
    const int colour = screen.CurrentColour() & 15;
    Screen::PrintMemo& memo = screen.printMemo(row, column);
    if (StillShows(memo, screen, row, column, colour) && memo.length == n &&
        std::memcmp(memo.text.data(), text.data(), text.size()) == 0) {
      screen.cursorColumn = column + n;
      return;
    }
    const std::uint16_t* notes = screen.cellNotes(row, column);
    for (int i = 0; i < n; ++i) {
      const auto code = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
      const std::uint16_t note = CellNote(code, colour);
      if (notes[i] == note) continue;
      PaintGlyph(screen.paintCell(row, column + i, note), code, colour);
    }
    screen.cursorColumn = column + n;
    if (n > 0 && n <= Screen::PrintMemo::MaxLength) {
      memo.cell = (row - 1) * TextColumns + (column - 1);
      memo.era = screen.textRowEra(row);
      memo.colour = colour;
      memo.length = n;
      memo.isNumber = false;
      std::memcpy(memo.text.data(), text.data(), text.size());
    }
    return;
  }
  for (char c : text) {
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, static_cast<unsigned char>(c));
    AdvanceCursor(screen);
  }
}

void PrintNumber(Screen& screen, float value) {
  const auto bits = BitCast<std::uint32_t>(value);
  const int row = screen.cursorRow, column = screen.cursorColumn;
  const int colour = screen.CurrentColour() & 15;
  const bool onGrid = row >= 1 && row <= TextRows && column >= 1 && column <= TextColumns;
  if (onGrid) {
    const Screen::PrintMemo& memo = screen.printMemo(row, column);
    if (StillShows(memo, screen, row, column, colour) && memo.isNumber && memo.numberBits == bits) {
      screen.cursorColumn = column + memo.length;
      return;
    }
  }
  const NumberText number = FormatNumber(value);
  PrintText(screen, number.view());
  if (!onGrid) return;
  // Where the text was printed in one go and kept, its value is kept with it.
  Screen::PrintMemo& memo = screen.printMemo(row, column);
  if (StillShows(memo, screen, row, column, colour) && screen.cursorRow == row &&
      memo.length == static_cast<int>(number.size()) &&
      std::memcmp(memo.text.data(), number.view().data(), number.size()) == 0) {
    memo.isNumber = true;
    memo.numberBits = bits;
  }
}

void EndLine(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < TextRows - 1) {
    ++screen.cursorRow;
    return;
  }
  // Rows 2..29 move up one row; row 29 is cleared; row 30 stays where it is.
  constexpr int RowBytes = CellHeight * ScreenWidth;
  std::uint8_t* px = screen.rewriteRows(0, (TextRows - 1) * CellHeight - 1);
  std::memmove(px, px + RowBytes, static_cast<std::size_t>(RowBytes) * (TextRows - 2));
  std::memset(px + RowBytes * (TextRows - 2), 0, RowBytes);
  screen.cursorRow = TextRows - 1;
}

}  // namespace hk
