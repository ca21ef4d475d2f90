// Forgetting what text cells show.
#include "platform/surface/cell_notes.hpp"

#include <algorithm>
#include <bit>

namespace hk {

// A cell touched by a single pixel loses its whole note: pixels 10 to 20 clear columns 1 and 2.
void CellNotes::forget(int left, int top, int right, int bottom) {
  const int firstColumn = left / CellWidth, lastColumn = right / CellWidth;
  for (int row = top / CellHeight; row <= bottom / CellHeight; ++row) {
    if (!(noteRows_ >> row & 1)) continue;
    std::uint16_t* cells = notes_.data() + Cell(row, 0);
    std::fill(cells + firstColumn, cells + lastColumn + 1, std::uint16_t{0});
    // The row's bit in noteRows_ stays set, since cells outside the rectangle may still hold
    // notes.
    ++rowEras_[row];
  }
}

void CellNotes::forgetAll() {
  // Each pass clears the lowest set bit, so only rows that may hold notes are wiped.
  for (std::uint32_t rows = noteRows_; rows != 0; rows &= rows - 1) {
    std::uint16_t* cells = notes_.data() + Cell(std::countr_zero(rows), 0);
    std::fill(cells, cells + TextColumns, std::uint16_t{0});
  }
  noteRows_ = 0;
  for (std::uint32_t& era : rowEras_) ++era;
}

}  // namespace hk
