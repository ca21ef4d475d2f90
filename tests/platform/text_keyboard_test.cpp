/*
 * Checks the text half of the platform layer: number formatting, painting text into the pixel
 * screen, cursor movement and scrolling, key polling and the line editor. Input is scripted: a
 * test queues keys in a TestBackend, Keyboard takes them from there, and ReadLine edits with them
 * while drawing on the Screen. Painted text is verified pixel by pixel against the font rather
 * than read back as characters. Keys must be queued before the call that consumes them, because a
 * script that runs out counts as the end of input, which is also how a test stops the editor in
 * the middle of a line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/error_report.hpp"
#include "platform/font.hpp"
#include "platform/keyboard.hpp"
#include "platform/keys.hpp"
#include "platform/line_editor.hpp"
#include "platform/number_text.hpp"
#include "platform/screen.hpp"
#include "platform/text_grid.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::TestBackend;

// ---------------------------------------------------------------------------------------------
// Number text

struct NumberCase {
  double value;
  // The number of significant digits to round to, which also decides when the exponent form takes
  // over.
  int digits;
  bool blanks;
  const char* text;
};

// The plain form is expected as long as the rounded digits fit in `digits` places. With 7 digits,
// 9999999 fits but 1e7 needs eight places and becomes 1E+7. Below one, the places after the point
// count: 1e-7 is .0000001, exactly seven places, while 1.5e-7 would need eight and becomes 1.5E-7.
// The zero before the point is dropped, and negative zero prints without its sign.
TEST(FormatNumber, ScreenAndFileForms) {
  const NumberCase cases[] = {
      // Screen form: sign place, at most 7 digits, one trailing blank.
      {1, 7, true, " 1 "},
      {20, 7, true, " 20 "},
      {19.5, 7, true, " 19.5 "},
      {0.5, 7, true, " .5 "},
      {-3, 7, true, "-3 "},
      {0, 7, true, " 0 "},
      {-0.0, 7, true, " 0 "},
      {-0.25, 7, true, "-.25 "},
      {12345678, 7, true, " 1.234568E+7 "},
      {-12345678, 7, true, "-1.234568E+7 "},
      {1e7, 7, true, " 1E+7 "},
      {9999999, 7, true, " 9999999 "},
      {9999999.5, 7, true, " 1E+7 "},  // rounds up to ten million, so the exponent form
      {99999.99, 7, true, " 99999.99 "},
      {1234568.5, 7, true, " 1234569 "},  // an exact tie rounds the magnitude up, not to even
      {12345685, 7, true, " 1.234569E+7 "},
      {-1234568.5, 7, true, "-1234569 "},
      {1234567.4, 7, true, " 1234567 "},
      {120000000, 7, true, " 1.2E+8 "},
      // Values held in single precision print their nearest 7-digit decimal.
      {0.1f, 7, true, " .1 "},
      {123.456f, 7, true, " 123.456 "},
      {2.0f / 3.0f, 7, true, " .6666667 "},
      {1e20f, 7, true, " 1E+20 "},
      {1e-7f, 7, true, " .0000001 "},
      {1e-8f, 7, true, " 1E-8 "},
      {1.5e-7f, 7, true, " 1.5E-7 "},
      {0.00012345678f, 7, true, " 1.234568E-4 "},
      {0.001234f, 7, true, " .001234 "},
      // File form: 15 digits, no blanks.
      {20.5, 15, false, "20.5"},
      {0.5, 15, false, ".5"},
      {0, 15, false, "0"},
      {-3, 15, false, "-3"},
      {-0.5, 15, false, "-.5"},
      {12345678, 15, false, "12345678"},
      {123456789012345, 15, false, "123456789012345"},
      {1e15, 15, false, "1E+15"},
      {0.1, 15, false, ".1"},
      {static_cast<double>(0.1f), 15, false, ".100000001490116"},
      {1234.5678, 15, false, "1234.5678"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.digits, c.blanks).view(), c.text)
        << "value " << c.value << " digits " << c.digits;
  }
}

// ---------------------------------------------------------------------------------------------
// Text painting

// True when the cell holds the glyph of `code` in `colour` with every other pixel 0.
::testing::AssertionResult CellIs(const Screen& screen, int row, int column, unsigned char code,
                                  int colour) {
  for (int y = 0; y < CellHeight; ++y) {
    for (int x = 0; x < CellWidth; ++x) {
      // Rows and columns count from 1 and pixels from 0, so column 58 starts at pixel 57 *
      // CellWidth.
      const int px = (column - 1) * CellWidth + x, py = (row - 1) * CellHeight + y;
      // The highest bit of a font byte is the leftmost pixel. Unset bits must read 0, so a glyph
      // painted without clearing its background fails here.
      const int want = (Font[code][y] & (0x80 >> x)) ? colour : 0;
      if (screen.at(px, py) != want) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y << ") is "
               << int(screen.at(px, py)) << ", want " << want << " for code " << int(code);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowShows(const Screen& screen, int row, int column,
                                    std::string_view text, int colour) {
  // Columns count up without wrapping, so the text has to fit between `column` and the end of the
  // row.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast to unsigned char matters for codes from 0x80 up, such as \x84: a negative char
    // would index before the start of the font.
    auto r = CellIs(screen, row, column + static_cast<int>(i), static_cast<unsigned char>(text[i]),
                    colour);
    // Passes on the pixel message of the failing cell and adds which character of the text it was.
    if (!r) return r << " (character " << i << " of \"" << std::string(text) << "\")";
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of the cell has this colour.
bool CellFilled(const Screen& screen, int row, int column, int colour) {
  for (int y = 0; y < CellHeight; ++y)
    for (int x = 0; x < CellWidth; ++x)
      if (screen.at((column - 1) * CellWidth + x, (row - 1) * CellHeight + y) != colour)
        return false;
  return true;
}

// Sets one byte per pixel and leaves the cursor and text colour as they are.
void FillScreen(Screen& screen, int colour) {
  std::memset(screen.pixels(), colour, ScreenWidth * ScreenHeight);
}

// Each text row filled with its own colour (row r gets r AND 15, row 16 gets 1).
void FillRowsWithOwnColour(Screen& screen) {
  for (int row = 1; row <= TextRows; ++row) {
    int colour = row & 15;
    // Colour 0 is what a scroll leaves in a cleared row, so row 16, where 16 AND 15 is 0, needs
    // another value to be told apart from a blank one.
    if (colour == 0) colour = 1;
    std::memset(screen.pixels() + (row - 1) * CellHeight * ScreenWidth, colour,
                CellHeight * ScreenWidth);
  }
}

// The text " .5 " is four cells wide, columns 58 to 61, which puts the cursor in column 62. Its
// two blanks must wipe the colour 9 beneath them just as the glyphs do, while the neighbouring
// cells on each side, above and below keep it.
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
  // The length is given explicitly because the text contains a zero byte, which would otherwise
  // end it after five characters. Carriage return and line feed take one cell each and do not move
  // the cursor to another row, hence column 9 after eight characters.
  PrintText(screen, std::string_view("\x01\r\n\x08\x1b\x00\x84\x94", 8));
  EXPECT_TRUE(RowShows(screen, 4, 1, std::string_view("\x01\r\n\x08\x1b\x00\x84\x94", 8), 15));
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(screen.cursorColumn, 9);
}

// One text printed from row 5, starting at the given column.
struct WrapCase {
  int column;
  int length;
  int firstRow, firstColumn;  // where the first character lands
  int endRow, endColumn;      // the cursor afterwards
};

// A text of at most 80 characters moves to the next row as a whole when column + length - 1
// exceeds 80: 70 + 20 - 1 = 89 moves, 61 + 20 - 1 = 80 stays. A longer text cannot fit in one row
// anyway, so it starts where the cursor is and breaks at column 80. From column 75, 90 characters
// split into 6, 80 and 4, leaving the cursor in row 7, column 5.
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
    // Cycling through the alphabet makes neighbouring characters differ, so a text shifted by one
    // cell is noticed.
    for (int i = 0; i < c.length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    MoveTextCursor(screen, 5, c.column);
    PrintText(screen, text);
    SCOPED_TRACE("column " + std::to_string(c.column) + " length " + std::to_string(c.length));
    EXPECT_EQ(screen.cursorRow, c.endRow);
    EXPECT_EQ(screen.cursorColumn, c.endColumn);
    // An empty text has no first glyph to look for.
    if (c.length == 0) continue;
    EXPECT_TRUE(CellIs(screen, c.firstRow, c.firstColumn, 'A', 15));
    // Every character lands in the cell after the previous one, row after row.
    int row = c.firstRow, column = c.firstColumn;
    for (int i = 0; i < c.length; ++i) {
      ASSERT_TRUE(CellIs(screen, row, column, static_cast<unsigned char>(text[i]), 15));
      // Follows the expected wrap independently of the cursor: after column 80 comes column 1 of
      // the next row.
      if (++column > TextColumns) column = 1, ++row;
    }
    // When the whole text moved down, the cell where the cursor stood must still be blank.
    if (c.firstRow == 6) {
      EXPECT_TRUE(CellFilled(screen, 5, c.column, 0));
    }
  }
}

// Row 28 is the last row from which a line end just moves the cursor, so the coloured rows must
// all stay in place.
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

// The bottom row lies outside the scrolling area. A line end on row 30 therefore brings the cursor
// up to row 29, the same place it reaches from row 29 itself.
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
      // After one scroll a row shows the colour of the row below it; row 28, for example, gets 29
      // AND 15 = 13.
      const int below = row + 1;
      const int colour = (below & 15) ? (below & 15) : 1;
      EXPECT_TRUE(CellFilled(screen, row, 1, colour) && CellFilled(screen, row, 80, colour))
          << "row " << row;
    }
    // Row 29 is the row freed by the scroll and must be cleared over its full width.
    for (int column = 1; column <= TextColumns; ++column)
      ASSERT_TRUE(CellFilled(screen, 29, column, 0)) << column;
    for (int column = 1; column <= TextColumns; ++column)
      ASSERT_TRUE(CellFilled(screen, 30, column, 30 & 15)) << column;
  }
}

// Wrapping follows the same bottom rule as EndLine. The word "up" on row 28 serves as a marker:
// finding it on row 27 shows that exactly one scroll took place.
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

  // A single character fits in column 80, so there is no pre-wrap. The scroll comes right after
  // painting it, without waiting for further text, and carries both "z" and the earlier "xyz" up
  // to row 28.
  MoveTextCursor(screen, 29, 80);
  PrintText(screen, "z");  // the wrap after column 80 scrolls too
  EXPECT_TRUE(CellIs(screen, 28, 80, 'z', 15));
  EXPECT_TRUE(RowShows(screen, 28, 1, "xyz", 15));
  EXPECT_TRUE(CellFilled(screen, 29, 80, 0));
  EXPECT_EQ(screen.cursorRow, 29);
  EXPECT_EQ(screen.cursorColumn, 1);
}

// A rejected move must leave the cursor where it was. Row and column both have to be checked
// before either is stored: {1, 0} has a valid row, which must not be kept when the column fails.
TEST(MoveTextCursor, OutsideTheGridIsAnErrorReport) {
  struct Case {
    int row, column;
  };
  for (Case c : {Case{0, 1}, Case{31, 1}, Case{1, 0}, Case{1, 81}, Case{-5, 200}}) {
    Screen screen;
    MoveTextCursor(screen, 7, 9);
    try {
      MoveTextCursor(screen, c.row, c.column);
      // Reached when the call above returns normally instead of throwing.
      ADD_FAILURE() << "no error report for " << c.row << ", " << c.column;
    } catch (const ErrorReport& e) {
      EXPECT_EQ(e.number(), ErrorIllegalFunctionCall);
    }
    EXPECT_EQ(screen.cursorRow, 7);
    EXPECT_EQ(screen.cursorColumn, 9);
  }
  // The opposite corners of the grid are valid, including row 30, which line ends never move to.
  Screen screen;
  MoveTextCursor(screen, 30, 80);
  EXPECT_EQ(screen.cursorRow, 30);
  EXPECT_EQ(screen.cursorColumn, 80);
  MoveTextCursor(screen, 1, 1);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST(Keyboard, PollTakesOneEventAtATimeInOrder) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  backend.key('a');
  backend.extended(ScanUp);
  backend.idle();
  backend.key(' ');
  backend.key('\x84');

  EXPECT_TRUE(keyboard.PollKey().is('a'));
  const KeyCode up = keyboard.PollKey();
  EXPECT_TRUE(up.isExtended(ScanUp));
  // An extended key is two characters, a zero and then the scan code, so the expected view needs
  // its explicit length.
  EXPECT_EQ(up.view(), std::string_view("\0\x48", 2));
  EXPECT_TRUE(keyboard.PollKey().empty());
  EXPECT_FALSE(keyboard.InputEnded());
  EXPECT_TRUE(keyboard.PollKey().is(' '));
  EXPECT_TRUE(keyboard.PollKey().is('\x84'));
  EXPECT_EQ(backend.polls, 5);

  EXPECT_TRUE(keyboard.PollKey().empty());  // the script is used up
  EXPECT_TRUE(keyboard.InputEnded());
  backend.key('z');  // nothing after the end is taken
  EXPECT_TRUE(keyboard.PollKey().empty());
  EXPECT_TRUE(keyboard.InputEnded());
  // Six polls for seven calls: once the end has been seen, PollKey answers without asking the
  // backend again.
  EXPECT_EQ(backend.polls, 6);
}

// Each empty poll is followed by one present and one wait, so three idle entries and a key make
// four polls but three waits.
TEST(Keyboard, WaitKeyPresentsAndSleepsBetweenEmptyPolls) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  backend.idle(3);
  backend.extended(ScanRight);
  EXPECT_TRUE(keyboard.WaitKey().isExtended(ScanRight));
  EXPECT_EQ(backend.polls, 4);
  EXPECT_EQ(backend.presents, 3);
  EXPECT_EQ(backend.waits, 3);

  backend.idle(2);
  EXPECT_TRUE(keyboard.WaitKey().empty());
  EXPECT_TRUE(keyboard.InputEnded());
  // Two more idle polls add two waits. The poll that meets the end returns at once without
  // another.
  EXPECT_EQ(backend.waits, 5);
  EXPECT_TRUE(keyboard.WaitKey().empty());
  // 4 + 2 + 1 polls so far; the last WaitKey added none because the end is remembered.
  EXPECT_EQ(backend.polls, 7);
}

// ---------------------------------------------------------------------------------------------
// Line editor

TEST(FirstItem, TakesTheFirstItemOfTheLine) {
  struct Case {
    const char* line;
    const char* item;
  };
  const Case cases[] = {
      {"  Matti,Teppo", "Matti"},
      {"\"  Matti,Teppo\"", "  Matti,Teppo"},
      {"Matti  ", "Matti  "},
      {"Matti  ,Teppo", "Matti  "},
      {"\t\n Matti", "Matti"},
      {"\"Matti", "Matti"},
      {"\"Matti\"Teppo,x", "Matti"},
      {"  \"a\"", "a"},
      {"Ma\"tti\",x", "Ma\"tti\""},
      {",Matti", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstItem(c.line).view(), c.item) << c.line;
}

// An input item sequence written as text: \b Backspace, \r Enter, \x1b Esc, '<' the left
// arrow, '^' the up arrow.
void Type(TestBackend& backend, std::string_view keys) {
  // Enter is not added here, so a sequence without \r leaves the editor waiting until the input
  // ends.
  for (char c : keys) {
    if (c == '<') {
      backend.extended(ScanLeft);
    } else if (c == '^') {
      backend.extended(ScanUp);
    } else {
      backend.key(c);
    }
  }
}

// The expected texts are string views so that they can hold the zero byte an extended key puts in
// the line.
struct LineCase {
  const char* name;
  const char* keys;
  std::string_view result;
  std::string_view shown;  // row 3 from column 1 after the line, prompt included
};

// The left arrow deletes like Backspace and Esc deletes the whole line. In "abc\b\bd" the two
// deletions leave "a", so the result is "ad" and the cells of the deleted characters are blank.
// Another extended key, here the up arrow, enters one zero character without its scan code. The
// screen keeps the line as typed, even where the returned item is shorter.
TEST(ReadLine, EditsAndReturnsTheFirstItem) {
  const LineCase cases[] = {
      {"plain", "Matti\r", "Matti", "Anna nimesi? Matti "},
      {"two names", "  Matti,Teppo\r", "Matti", "Anna nimesi?   Matti,Teppo "},
      {"quoted", "\"  Matti,Teppo\"\r", "  Matti,Teppo", "Anna nimesi? \"  Matti,Teppo\" "},
      {"trailing blanks", "Matti  \r", "Matti  ", "Anna nimesi? Matti   "},
      {"backspace", "abc\b\bd\r", "ad", "Anna nimesi? ad   "},
      {"left arrow", "abc<<d\r", "ad", "Anna nimesi? ad   "},
      {"esc", "abc\x1bxy\r", "xy", "Anna nimesi? xy    "},
      {"esc on empty", "\x1b\x1bk\r", "k", "Anna nimesi? k "},
      {"backspace on empty", "\b\b<ab\r", "ab", "Anna nimesi? ab "},
      {"extended key", "a^b\r", std::string_view("a\0b", 3),
       std::string_view("Anna nimesi? a\0b ", 17)},
      {"empty line", "\r", "", "Anna nimesi?  "},
      {"delete all, retype", "abc\b\b\bq\r", "q", "Anna nimesi? q   "},
      {"finnish", "\x84\x94\r", "\x84\x94", "Anna nimesi? \x84\x94 "},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestBackend backend;
    Screen screen;
    Keyboard keyboard(backend, screen);
    screen.SetTextColour(10);
    MoveTextCursor(screen, 3, 1);
    Type(backend, c.keys);
    // The settings are the prompt, whether "? " follows it, and whether Enter moves the cursor to
    // a new line.
    const auto line = ReadLine(screen, keyboard, {"Anna nimesi", true, true});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->view(), c.result);
    EXPECT_TRUE(RowShows(screen, 3, 1, c.shown, 10));
    EXPECT_EQ(screen.cursorRow, 4);
    EXPECT_EQ(screen.cursorColumn, 1);
    // Line input must be switched off again once the line is finished.
    EXPECT_FALSE(backend.lineInput);
  }
}

TEST(ReadLine, WithoutPromptQuestionMarkOrNewLine) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  MoveTextCursor(screen, 12, 30);
  Type(backend, "KALA\r");
  const auto line = ReadLine(screen, keyboard, {"", false, false});
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->view(), "KALA");
  EXPECT_TRUE(RowShows(screen, 12, 30, "KALA ", 15));
  EXPECT_EQ(screen.cursorRow, 12);
  // With no new line the cursor stays right after the text: 30 plus four characters is 34.
  EXPECT_EQ(screen.cursorColumn, 34);

  MoveTextCursor(screen, 14, 1);
  // The same keyboard can go on here because the first line ended with Enter, before the script
  // ran out.
  Type(backend, "x\r");
  ASSERT_TRUE(ReadLine(screen, keyboard, {"", true, false}).has_value());
  EXPECT_TRUE(RowShows(screen, 14, 1, "? x ", 15));
  EXPECT_EQ(screen.cursorRow, 14);
  // The question mark and its blank take columns 1 and 2 and "x" takes column 3.
  EXPECT_EQ(screen.cursorColumn, 4);
}

// A backend that notes whether line input was on at each poll.
struct LineInputBackend : TestBackend {
  InputItem pollInput() override {
    // Recorded before the item is taken, so it shows the state in which ReadLine asked for input.
    lineInputAtPolls.push_back(lineInput);
    return TestBackend::pollInput();
  }
  std::vector<bool> lineInputAtPolls;
};

TEST(ReadLine, SwitchesLineInputOnWhileEditing) {
  LineInputBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  Type(backend, "ab\r");
  ASSERT_TRUE(ReadLine(screen, keyboard, {}).has_value());
  // One poll per key, Enter included.
  EXPECT_EQ(backend.lineInputAtPolls, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(backend.lineInput);
}

TEST(ReadLine, BlockCursorInvertsTheCellWhileWaiting) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  // Graphics of colour 4 under the editing position, colour 6 further on.
  std::memset(screen.pixels() + 4 * CellHeight * ScreenWidth, 4, CellHeight * ScreenWidth);
  // The pixels of one cell are not contiguous in memory, so column 11 is filled one pixel line at
  // a time.
  for (int y = 4 * CellHeight; y < 5 * CellHeight; ++y)
    std::memset(screen.pixels() + y * ScreenWidth + 10 * CellWidth, 6, CellWidth);
  screen.SetTextColour(14);
  MoveTextCursor(screen, 5, 10);
  Type(backend, "a");  // then the input ends while the editor waits

  // Input ending before Enter gives no line. The new line asked for is not made either, and the
  // block stays on screen, which lets the checks below see it.
  EXPECT_FALSE(ReadLine(screen, keyboard, {"", false, true}).has_value());
  EXPECT_TRUE(CellIs(screen, 5, 10, 'a', 14));
  EXPECT_TRUE(CellFilled(screen, 5, 11, 15 - 6));  // the block over the next cell
  EXPECT_TRUE(CellFilled(screen, 5, 12, 4));
  EXPECT_TRUE(CellFilled(screen, 5, 9, 4));
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 11);
  EXPECT_FALSE(backend.lineInput);

  // Enter takes the block away again and restores what was under it.
  TestBackend backend2;
  // A new keyboard is needed because the first one has already met the end of its input and would
  // not poll again.
  Keyboard keyboard2(backend2, screen);
  MoveTextCursor(screen, 5, 12);
  Type(backend2, "\r");
  EXPECT_TRUE(ReadLine(screen, keyboard2, {"", false, false}).has_value());
  // The cell had colour 4 before the block covered it, and nothing was typed there, so that colour
  // must return.
  EXPECT_TRUE(CellFilled(screen, 5, 12, 4));
}

TEST(ReadLine, BackspaceOnAnEmptyLineChangesNothing) {
  // Runs the editor on a fresh screen until the keys run out, then returns a copy of all pixels
  // and the cursor position. The copy is needed because the screen lives only as long as the call.
  auto waitScreen = [](std::string_view keys, int& row, int& column) {
    TestBackend backend;
    Screen screen;
    Keyboard keyboard(backend, screen);
    // On a background of colour 2, a blank painted by a needless deletion would show up as colour
    // 0.
    FillScreen(screen, 2);
    MoveTextCursor(screen, 8, 20);
    Type(backend, keys);
    EXPECT_FALSE(ReadLine(screen, keyboard, {"Anna nimesi", true, true}).has_value());
    row = screen.cursorRow;
    column = screen.cursorColumn;
    return std::vector<std::uint8_t>(screen.pixels(), screen.pixels() + ScreenWidth * ScreenHeight);
  };
  int row0, column0;
  const auto untouched = waitScreen("", row0, column0);
  EXPECT_EQ(row0, 8);
  // The prompt with "? " is 13 cells wide, and 20 + 13 = 33.
  EXPECT_EQ(column0, 33);
  for (std::string_view keys : {"\b", "<<", "\b\x1b<", "\x1b\x1b"}) {
    int row, column;
    EXPECT_TRUE(waitScreen(keys, row, column) == untouched) << keys;
    EXPECT_EQ(row, row0) << keys;
    EXPECT_EQ(column, column0) << keys;
  }
}

// Deleting has to step back across the row end. After "b" fills column 80 the block stands in row
// 6, column 1; the left arrow must clear that cell, erase "b" and put the block in its place,
// where a blank inverts to 15 - 0 = 15.
TEST(ReadLine, BackspaceWrapsFromColumn1ToColumn80OfTheRowAbove) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  MoveTextCursor(screen, 5, 79);
  Type(backend, "ab<");  // 'b' lands in column 80, the cursor goes to row 6, then back
  EXPECT_FALSE(ReadLine(screen, keyboard, {"", false, true}).has_value());
  EXPECT_TRUE(CellIs(screen, 5, 79, 'a', 15));
  EXPECT_TRUE(CellFilled(screen, 5, 80, 15));  // a blank under the block
  EXPECT_TRUE(CellFilled(screen, 6, 1, 0));
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 80);
}

// The limit applies to the typed line. Keys beyond it are neither stored nor painted, yet editing
// keys still work on a full line.
TEST(ReadLine, IgnoresKeysBeyond255Characters) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  MoveTextCursor(screen, 1, 1);
  Type(backend, std::string(255, 'x') + "yz\b" + "w\r");
  const auto line = ReadLine(screen, keyboard, {"", false, true});
  ASSERT_TRUE(line.has_value());
  // 'y' and 'z' are ignored; Backspace drops the 255th 'x', which leaves room for 'w'.
  EXPECT_EQ(line->view(), std::string(254, 'x') + "w");
  // 255 cells: three full rows and 15 cells of row 4.
  EXPECT_TRUE(RowShows(screen, 3, 1, std::string(80, 'x'), 15));
  EXPECT_TRUE(RowShows(screen, 4, 1, std::string(14, 'x') + "w", 15));
  // The cell just after the 255th character must be blank again once Enter has removed the block.
  EXPECT_TRUE(CellFilled(screen, 4, 16, 0));
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 1);

  TestBackend backend2;
  Keyboard keyboard2(backend2, screen);
  MoveTextCursor(screen, 10, 1);
  Type(backend2, std::string(256, 'k') + "\r");
  const auto full = ReadLine(screen, keyboard2, {"", false, true});
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->view(), std::string(255, 'k'));
  // Starting from row 10, 240 characters fill rows 10 to 12 and 15 more reach column 15 of row 13.
  // A painted 256th "k" would appear in column 16.
  EXPECT_TRUE(CellFilled(screen, 13, 16, 0));
}

}  // namespace
}  // namespace hk
