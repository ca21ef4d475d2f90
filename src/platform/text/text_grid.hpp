#pragma once
// Text painted into the surface on an 80 x 30 grid of 8 x 16 cells, at the surface's text
// cursor and in its current colour.
#include <string_view>

#include "platform/surface/screen.hpp"

namespace hk {

// Moves the text cursor; a row outside 1..30 or a column outside 1..80 is an error report.
void MoveTextCursor(Screen& screen, int row, int column);
void PrintText(Screen& screen, std::string_view text);
void PrintNumber(Screen& screen, float value);
void EndLine(Screen& screen);

// Sets all 128 pixels of one cell (row 1..30, column 1..80; others are left alone): the glyph's
// in the current colour, the rest 0. The cursor does not move.
void PaintCell(Screen& screen, int row, int column, unsigned char code);
// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
void InvertCell(Screen& screen, int row, int column);

}  // namespace hk
