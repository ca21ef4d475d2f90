#pragma once
// What the text cells of the surface are known to show: for each cell the glyph and colour it
// was last painted with, until anything else writes over it, and for each text row an era that
// every such write counts up. The surface leaves out the painting of a cell that already shows
// what it would paint, and the printing of a whole text while the era of its row stands.
#include <array>
#include <cstdint>

#include "platform/surface/coordinates.hpp"

namespace hk {

class CellNotes {
 public:
  // Cells are numbered row * TextColumns + column, both from 0. A note is a non-zero code of a
  // glyph and its colour; 0 is no note.
  static int Cell(int row, int column) { return row * TextColumns + column; }
  // The note of a cell painted with a glyph in a colour (0..15).
  static std::uint16_t Of(unsigned char code, int colour) {
    return static_cast<std::uint16_t>(Noted | colour << 8 | code);
  }
  bool shows(int cell, std::uint16_t note) const { return notes_[cell] == note; }
  // Whether the cells from this one on show these codes in the colour.
  bool show(int cell, const char* codes, int n, int colour) const {
    for (int i = 0; i < n; ++i) {
      if (notes_[cell + i] != Of(static_cast<unsigned char>(codes[i]), colour)) return false;
    }
    return true;
  }
  // The notes of the cells of a row from this one on.
  const std::uint16_t* from(int cell) const { return notes_.data() + cell; }
  void note(int cell, std::uint16_t note) {
    notes_[cell] = note;
    noteRows_ |= std::uint32_t{1} << (cell / TextColumns);
  }
  // While the era of a text row (from 0) stays the same, every cell of it shows what it showed.
  std::uint32_t rowEra(int row) const { return rowEras_[row]; }

  // A write to pixels inside the rectangle, which lies on the screen: the cells there forget
  // their notes, and their rows count on.
  void wrote(int left, int top, int right, int bottom) {
    if (noteRows_ & RowBits(top, bottom)) forget(left, top, right, bottom);
  }
  void forgetAll();

 private:
  static constexpr std::uint16_t Noted = 0x8000;
  static_assert(TextRows <= 32, "a bit for every text row");
  // The bits of the text rows that pixel rows top..bottom (on the screen) meet.
  static std::uint32_t RowBits(int top, int bottom) {
    const unsigned first = static_cast<unsigned>(top) / CellHeight;
    const unsigned last = static_cast<unsigned>(bottom) / CellHeight;
    return static_cast<std::uint32_t>((std::uint64_t{2} << last) - (std::uint64_t{1} << first));
  }
  void forget(int left, int top, int right, int bottom);

  std::array<std::uint16_t, TextColumns * TextRows> notes_{};
  std::uint32_t noteRows_ = 0;  // a bit for every text row that may hold notes
  std::array<std::uint32_t, TextRows> rowEras_{};
};

}  // namespace hk
