#pragma once
// Text painted into the surface on an 80 x 30 grid of 8 x 16 cells, at the surface's text
// cursor and in its current colour. Each service works on either surface (Screen, which the
// game draws on, and ReferenceSurface).
#include <cstdint>
#include <string_view>

#include "platform/compat/bit_cast.hpp"
#include "platform/surface/drawing_surface.hpp"
#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/font.hpp"

namespace hk {

// The text services' own steps, apart from the common cases below: a status line is printed
// again in every frame, so what leaves it as it is takes no call.
[[noreturn]] void CursorOutsideGrid(int row, int column);
template <DrawingSurface Surface>
void PrintTextCells(Surface& screen, std::string_view text);
template <DrawingSurface Surface>
void PrintNumberCells(Surface& screen, float value);
template <DrawingSurface Surface>
void ScrollForNewLine(Surface& screen);
// The tag that a number's text is drawn with: the number itself, so that the surface can tell
// when the same number is printed at the same place again.
inline std::uint64_t NumberTag(float value) {
  constexpr std::uint64_t NumberTagBit = std::uint64_t{1} << 32;
  return NumberTagBit | BitCast<std::uint32_t>(value);
}

// Moves the text cursor; a row outside 1..30 or a column outside 1..80 is an error report.
template <DrawingSurface Surface>
void MoveTextCursor(Surface& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) [[unlikely]]
    CursorOutsideGrid(row, column);
  screen.cursorRow = row;
  screen.cursorColumn = column;
}

// A text that its place still shows, in the current colour, is left as it is: the cursor moves.
template <DrawingSurface Surface>
void PrintText(Surface& screen, std::string_view text) {
  if (const int shown = screen.TextShowing(screen.cursorRow, screen.cursorColumn, text, Font)) {
    screen.cursorColumn += shown;
    return;
  }
  PrintTextCells(screen, text);
}

// A number printed at the same place as last time, in the same colour, while nothing has
// written over it, is still there: it needs neither formatting nor painting.
template <DrawingSurface Surface>
void PrintNumber(Surface& screen, float value) {
  if (const int shown =
          screen.CellsShowing(screen.cursorRow, screen.cursorColumn, NumberTag(value))) {
    screen.cursorColumn += shown;
    return;
  }
  PrintNumberCells(screen, value);
}

// The cursor to the next row's first column; below row 29 the rows scroll up.
template <DrawingSurface Surface>
void EndLine(Surface& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < TextRows - 1) {
    ++screen.cursorRow;
    return;
  }
  ScrollForNewLine(screen);
}

// Sets all 128 pixels of one cell (row 1..30, column 1..80; others are left alone): the glyph's
// in the current colour, the rest 0. The cursor does not move.
template <DrawingSurface Surface>
void PaintCell(Surface& screen, int row, int column, unsigned char code);
// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
template <DrawingSurface Surface>
void InvertCell(Surface& screen, int row, int column);

}  // namespace hk
