#include "platform/text/text_grid.hpp"

#include <cstdint>
#include <string>

#include "platform/errors/error_report.hpp"
#include "platform/text/font.hpp"
#include "platform/text/number_text.hpp"

namespace hk {

namespace {

// Moves the cursor one column on, to the next row after column 80.
template <DrawingSurface Surface>
void AdvanceCursor(Surface& screen) {
  if (++screen.cursorColumn > TextColumns) EndLine(screen);
}

// A text cell by cell, the cursor moving on after each (and to the next row after column 80).
template <DrawingSurface Surface>
[[gnu::noinline]] void PrintCellByCell(Surface& screen, std::string_view text) {
  for (const char c : text) {
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, static_cast<unsigned char>(c));
    AdvanceCursor(screen);
  }
}

template <DrawingSurface Surface>
void PrintTagged(Surface& screen, std::string_view text, std::uint64_t tag) {
  const int n = static_cast<int>(text.size());
  if (n <= TextColumns && screen.cursorColumn + n - 1 > TextColumns) EndLine(screen);
  // A text that ends before the last column of a row on the screen: its cells lie side by side
  // and the cursor stays on the row.
  const int row = screen.cursorRow, column = screen.cursorColumn;
  if (row >= 1 && row <= TextRows && column >= 1 && column + n < TextColumns) {
    screen.DrawCells(row, column, text, Font, tag);
    screen.cursorColumn = column + n;
    return;
  }
  PrintCellByCell(screen, text);
}

}  // namespace

template <DrawingSurface Surface>
void PaintCell(Surface& screen, int row, int column, unsigned char code) {
  screen.DrawCell(row, column, code, Font);
}

template <DrawingSurface Surface>
void InvertCell(Surface& screen, int row, int column) {
  screen.InvertCell(row, column);
}

void CursorOutsideGrid(int row, int column) {
  RaiseError(ErrorIllegalFunctionCall, "text cursor position row " + std::to_string(row) +
                                           ", column " + std::to_string(column) +
                                           " is outside rows 1-30 and columns 1-80");
}

template <DrawingSurface Surface>
void PrintTextCells(Surface& screen, std::string_view text) {
  PrintTagged(screen, text, 0);
}

template <DrawingSurface Surface>
void PrintNumberCells(Surface& screen, float value) {
  const NumberText number = FormatNumber(value);
  PrintTagged(screen, number.view(), NumberTag(value));
}

template <DrawingSurface Surface>
void ScrollForNewLine(Surface& screen) {
  // Rows 2..29 move up one row; row 29 is cleared; row 30 stays where it is.
  screen.ScrollCellRows(1, TextRows - 1);
  screen.cursorRow = TextRows - 1;
}

// The two surfaces that the text services work on.
template void PrintTextCells(Screen&, std::string_view);
template void PrintNumberCells(Screen&, float);
template void ScrollForNewLine(Screen&);
template void PaintCell(Screen&, int, int, unsigned char);
template void InvertCell(Screen&, int, int);
template void PrintTextCells(ReferenceSurface&, std::string_view);
template void PrintNumberCells(ReferenceSurface&, float);
template void ScrollForNewLine(ReferenceSurface&);
template void PaintCell(ReferenceSurface&, int, int, unsigned char);
template void InvertCell(ReferenceSurface&, int, int);

}  // namespace hk
