// The text grid: painting characters, wrapping, line ends, scrolling and the cursor.
#include "platform/text/text_grid.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/error_report.hpp"
#include "platform/surface/screen.hpp"
#include "support/screen_text.hpp"

namespace hk {
namespace {

using test::CellFilled;
using test::CellShows;
using test::FillRowsWithOwnColour;
using test::FillScreen;
using test::RowShows;

TEST(PrintText, NumberOverGraphicsSetsEveryPixelOfItsCells) {
  Screen screen;
  FillScreen(screen, 9);
  screen.SetTextColour(14);
  MoveTextCursor(screen, 2, 58);
  PrintNumber(screen, 0.5f);
  EXPECT_TRUE(RowShows(screen, 2, 58, " .5 ", 14));
  EXPECT_TRUE(CellFilled(screen, 2, 57, 9));
  EXPECT_TRUE(CellFilled(screen, 2, 62, 9));
  EXPECT_TRUE(CellFilled(screen, 1, 58, 9));
  EXPECT_TRUE(CellFilled(screen, 3, 61, 9));
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 62);
}

TEST(PrintText, ControlCodesArePaintedAsGlyphs) {
  Screen screen;
  MoveTextCursor(screen, 4, 1);
  PrintText(screen, std::string_view("\x01\r\n\x08\x1b\x00\x84\x94", 8));
  EXPECT_TRUE(RowShows(screen, 4, 1, std::string_view("\x01\r\n\x08\x1b\x00\x84\x94", 8), 15));
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(screen.cursorColumn, 9);
}

struct WrapCase {
  int column;
  int length;
  int firstRow, firstColumn;  // where the first character lands
  int endRow, endColumn;      // the cursor afterwards
};

TEST(PrintText, WrapsLongLinesAndPreWrapsShortOnes) {
  const WrapCase cases[] = {
      {70, 20, 6, 1, 6, 21},   // would pass column 80: starts on the next row
      {61, 20, 5, 61, 6, 1},   // ends exactly in column 80, the cursor moves on to the next row
      {62, 20, 6, 1, 6, 21},   //
      {80, 1, 5, 80, 6, 1},    //
      {1, 80, 5, 1, 6, 1},     //
      {1, 81, 5, 1, 6, 2},     // longer than a row: no pre-wrap, continues on the next row
      {75, 85, 5, 75, 6, 80},  // 6 on this row, 79 on the next
      {75, 86, 5, 75, 7, 1},   //
      {75, 90, 5, 75, 7, 5},   //
      {10, 0, 5, 10, 5, 10},   // the empty text moves nothing
  };
  for (const WrapCase& c : cases) {
    Screen screen;
    std::string text;
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    MoveTextCursor(screen, 5, c.column);
    PrintText(screen, text);
    SCOPED_TRACE("column " + std::to_string(c.column) + " length " + std::to_string(c.length));
    EXPECT_EQ(screen.cursorRow, c.endRow);
    EXPECT_EQ(screen.cursorColumn, c.endColumn);
    if (c.length == 0) continue;
    EXPECT_TRUE(CellShows(screen, c.firstRow, c.firstColumn, 'A', 15));
    // Every character lands in the cell after the previous one, row after row.
    int row = c.firstRow, column = c.firstColumn;
    for (int i = 0; i < c.length; ++i) {
      ASSERT_TRUE(CellShows(screen, row, column, static_cast<unsigned char>(text[i]), 15));
      if (++column > TextColumns) column = 1, ++row;
    }
    if (c.firstRow == 6) {
      EXPECT_TRUE(CellFilled(screen, 5, c.column, 0));
    }
  }
}

// A print made again at the same cell is left out only when it is the very same text: one that
// differs in a single byte, wherever that byte is, is painted.
TEST(PrintText, AgainAtTheSameCellDifferingInOneByteIsPainted) {
  auto screen = std::make_unique<Screen>();
  for (int n = 1; n <= 26; ++n) {
    const std::string same(static_cast<std::size_t>(n), 'a');
    for (int i = 0; i < n; ++i) {
      std::string other = same;
      other[static_cast<std::size_t>(i)] = 'b';
      for (const std::string& text : {same, same, other, other, same}) {
        MoveTextCursor(*screen, 5, 3);
        PrintText(*screen, text);
        ASSERT_TRUE(RowShows(*screen, 5, 3, text, 15)) << text;
        ASSERT_EQ(screen->cursorColumn, 3 + n);
      }
    }
  }
}

TEST(EndLine, MovesToTheNextRowAboveRow29) {
  Screen screen;
  MoveTextCursor(screen, 28, 40);
  FillRowsWithOwnColour(screen);
  EndLine(screen);
  EXPECT_EQ(screen.cursorRow, 29);
  EXPECT_EQ(screen.cursorColumn, 1);
  for (int row = 1; row <= TextRows; ++row) {
    const int colour = (row & 15) ? (row & 15) : 1;
    EXPECT_TRUE(CellFilled(screen, row, 1, colour)) << row;
  }
}

TEST(EndLine, OnRows29And30ScrollsRows1To29AndKeepsRow30) {
  for (int start : {29, 30}) {
    Screen screen;
    FillRowsWithOwnColour(screen);
    MoveTextCursor(screen, start, 33);
    EndLine(screen);
    SCOPED_TRACE("from row " + std::to_string(start));
    EXPECT_EQ(screen.cursorRow, 29);
    EXPECT_EQ(screen.cursorColumn, 1);
    for (int row = 1; row <= 28; ++row) {
      const int below = row + 1;
      const int colour = (below & 15) ? (below & 15) : 1;
      EXPECT_TRUE(CellFilled(screen, row, 1, colour) && CellFilled(screen, row, 80, colour))
          << "row " << row;
    }
    for (int column = 1; column <= TextColumns; ++column)
      ASSERT_TRUE(CellFilled(screen, 29, column, 0)) << column;
    for (int column = 1; column <= TextColumns; ++column)
      ASSERT_TRUE(CellFilled(screen, 30, column, 30 & 15)) << column;
  }
}

TEST(PrintText, WrapPastColumn80OfRow29Scrolls) {
  Screen screen;
  MoveTextCursor(screen, 28, 1);
  PrintText(screen, "up");
  MoveTextCursor(screen, 29, 79);
  PrintText(screen, "xyz");  // fits no more: pre-wrap to row 29 after a scroll
  EXPECT_TRUE(RowShows(screen, 27, 1, "up", 15));
  EXPECT_TRUE(RowShows(screen, 29, 1, "xyz", 15));
  EXPECT_EQ(screen.cursorRow, 29);
  EXPECT_EQ(screen.cursorColumn, 4);

  MoveTextCursor(screen, 29, 80);
  PrintText(screen, "z");  // the wrap after column 80 scrolls too
  EXPECT_TRUE(CellShows(screen, 28, 80, 'z', 15));
  EXPECT_TRUE(RowShows(screen, 28, 1, "xyz", 15));
  EXPECT_TRUE(CellFilled(screen, 29, 80, 0));
  EXPECT_EQ(screen.cursorRow, 29);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(MoveTextCursor, OutsideTheGridIsAnErrorReport) {
  struct Case {
    int row, column;
  };
  for (Case c : {Case{0, 1}, Case{31, 1}, Case{1, 0}, Case{1, 81}, Case{-5, 200}}) {
    Screen screen;
    MoveTextCursor(screen, 7, 9);
    try {
      MoveTextCursor(screen, c.row, c.column);
      ADD_FAILURE() << "no error report for " << c.row << ", " << c.column;
    } catch (const ErrorReport& e) {
      EXPECT_EQ(e.number(), ErrorIllegalFunctionCall);
    }
    EXPECT_EQ(screen.cursorRow, 7);
    EXPECT_EQ(screen.cursorColumn, 9);
  }
  Screen screen;
  MoveTextCursor(screen, 30, 80);
  EXPECT_EQ(screen.cursorRow, 30);
  EXPECT_EQ(screen.cursorColumn, 80);
  MoveTextCursor(screen, 1, 1);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

}  // namespace
}  // namespace hk
