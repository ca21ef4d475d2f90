#pragma once
// Text painted into the surface on an 80 x 30 grid of 8 x 16 cells, at the surface's text
// cursor and in its current colour. Each service works on either surface (Screen, which the
// game draws on, and ReferenceSurface).
#include <string_view>

#include "platform/surface/drawing_surface.hpp"
#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

// Moves the text cursor; a row outside 1..30 or a column outside 1..80 is an error report.
template <DrawingSurface Surface>
void MoveTextCursor(Surface& screen, int row, int column);
template <DrawingSurface Surface>
void PrintText(Surface& screen, std::string_view text);
template <DrawingSurface Surface>
void PrintNumber(Surface& screen, float value);
template <DrawingSurface Surface>
void EndLine(Surface& screen);

// Sets all 128 pixels of one cell (row 1..30, column 1..80; others are left alone): the glyph's
// in the current colour, the rest 0. The cursor does not move.
template <DrawingSurface Surface>
void PaintCell(Surface& screen, int row, int column, unsigned char code);
// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
template <DrawingSurface Surface>
void InvertCell(Surface& screen, int row, int column);

}  // namespace hk
