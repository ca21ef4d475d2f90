#pragma once
// Reading text back from the surface: a cell matches a character when its 128 pixels are the
// glyph in one colour on black. Also the test assertions over cells, and plain backgrounds to
// paint text over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/surface/screen.hpp"
#include "platform/text/font.hpp"
#include "platform/text/text_grid.hpp"

namespace hk::test {

// True when the cell at (row, column) holds `c` painted in `colour`.
inline bool CellIs(const Screen& screen, int row, int column, unsigned char c, int colour) {
  const int x0 = (column - 1) * CellWidth, y0 = (row - 1) * CellHeight;
  for (int y = 0; y < CellHeight; ++y) {
    for (int x = 0; x < CellWidth; ++x) {
      const bool on = (Font[c][y] >> (7 - x)) & 1;
      if (screen.at(x0 + x, y0 + y) != (on ? colour : 0)) return false;
    }
  }
  return true;
}

// The colour of the first lit pixel of the cell; 0 for a black cell.
inline int CellColour(const Screen& screen, int row, int column) {
  const int x0 = (column - 1) * CellWidth, y0 = (row - 1) * CellHeight;
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x)
      if (screen.at(x0 + x, y0 + y) != 0) return screen.at(x0 + x, y0 + y);
  return 0;
}

// The character in a cell, printable ASCII preferred over look-alikes; '\x01' when the cell
// holds no glyph in one colour.
inline char CellChar(const Screen& screen, int row, int column) {
  const int colour = CellColour(screen, row, column);
  if (colour == 0) return ' ';
  for (int pass = 0; pass < 2; ++pass) {
    for (int c = 0; c < 256; ++c) {
      const bool ascii = c >= 32 && c < 127;
      if (ascii != (pass == 0)) continue;
      if (CellIs(screen, row, column, static_cast<unsigned char>(c), colour))
        return static_cast<char>(c);
    }
  }
  return '\x01';
}

// `length` cells from (row, column) as text.
inline std::string TextAt(const Screen& screen, int row, int column, int length) {
  std::string s;
  for (int i = 0; i < length && column + i <= TextColumns; ++i)
    s += CellChar(screen, row, column + i);
  return s;
}

// A whole row with its trailing blanks dropped.
inline std::string RowText(const Screen& screen, int row) {
  std::string s = TextAt(screen, row, 1, TextColumns);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// True when `text` stands at (row, column) with every non-blank cell in `colour`; blanks must
// be black cells.
inline bool TextIs(const Screen& screen, int row, int column, std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int at = column + static_cast<int>(i);
    if (c == ' ' ? CellColour(screen, row, at) != 0 : !CellIs(screen, row, at, c, colour))
      return false;
  }
  return true;
}

inline bool ScreenIsBlack(const Screen& screen) {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    if (screen.pixels()[i] != 0) return false;
  return true;
}

// CellIs as a test assertion: a mismatch names the first pixel that differs.
inline ::testing::AssertionResult CellShows(const Screen& screen, int row, int column,
                                            unsigned char code, int colour) {
  if (CellIs(screen, row, column, code, colour)) return ::testing::AssertionSuccess();
  for (int y = 0; y < CellHeight; ++y) {
    for (int x = 0; x < CellWidth; ++x) {
      const int px = (column - 1) * CellWidth + x, py = (row - 1) * CellHeight + y;
      const int want = (Font[code][y] & (0x80 >> x)) ? colour : 0;
      if (screen.at(px, py) != want) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y << ") is "
               << int(screen.at(px, py)) << ", want " << want << " for code " << int(code);
      }
    }
  }
  return ::testing::AssertionFailure() << "cell (" << row << ", " << column << ")";
}

// CellShows for each character of `text` from (row, column) on.
inline ::testing::AssertionResult RowShows(const Screen& screen, int row, int column,
                                           std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto r = CellShows(screen, row, column + static_cast<int>(i),
                       static_cast<unsigned char>(text[i]), colour);
    if (!r) return r << " (character " << i << " of \"" << std::string(text) << "\")";
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of the cell has this colour.
inline bool CellFilled(const Screen& screen, int row, int column, int colour) {
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x)
      if (screen.at((column - 1) * CellWidth + x, (row - 1) * CellHeight + y) != colour)
        return false;
  return true;
}

// The whole surface in one colour.
inline void FillScreen(Screen& screen, int colour) {
  std::memset(screen.writablePixels(), colour, ScreenWidth * ScreenHeight);
}

// Each text row filled with its own colour (row r gets r AND 15, row 16 gets 1).
inline void FillRowsWithOwnColour(Screen& screen) {
  for (int row = 1; row <= TextRows; ++row) {
    int colour = row & 15;
    if (colour == 0) colour = 1;
    std::memset(screen.writablePixels() + (row - 1) * CellHeight * ScreenWidth, colour,
                CellHeight * ScreenWidth);
  }
}

}  // namespace hk::test
