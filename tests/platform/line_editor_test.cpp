// The line editor: typing, editing and taking the first item of a line.
#include "platform/keys/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"
#include "support/screen_text.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::CellFilled;
using test::CellShows;
using test::FillScreen;
using test::RowShows;
using test::TestBackend;

// Blanks before the item are skipped, blanks after an unquoted one are kept, and a comma ends it.
// A quote counts only as the first character after the blanks: it then protects commas and blanks
// up to the closing quote or the end of the line, and what follows is dropped.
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
  // The events are only queued here, so this must run before ReadLine. A sequence without \r lets
  // the input end while the line is still being edited, and ReadLine then returns no value.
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

// The last two fields are string views because a typed extended key puts a zero byte into the
// line, which would cut a plain C string short.
struct LineCase {
  const char* name;
  const char* keys;
  std::string_view result;
  std::string_view shown;  // row 3 from column 1 after the line, prompt included
};

TEST(ReadLine, EditsAndReturnsTheFirstItem) {
  // The blanks at the end of the shown text check that erased cells and the cell of the block
  // cursor are clean again. For "abc\b\bd" the line is "ad": 'd' overwrites the cell of 'b', and
  // the cell of 'c' must be blank.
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
    // The second field puts "? " after the prompt, and the third moves the cursor to column 1 of
    // the next row after Enter.
    const auto line = ReadLine(screen, keyboard, {"Anna nimesi", true, true});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->view(), c.result);
    EXPECT_TRUE(RowShows(screen, 3, 1, c.shown, 10));
    EXPECT_EQ(screen.cursorRow, 4);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(backend.awaiting, Awaiting::Nothing);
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
  // Four characters from column 30 leave the cursor in column 34, right after the text, because no
  // new line was asked for.
  EXPECT_EQ(screen.cursorColumn, 34);

  MoveTextCursor(screen, 14, 1);
  Type(backend, "x\r");
  ASSERT_TRUE(ReadLine(screen, keyboard, {"", true, false}).has_value());
  EXPECT_TRUE(RowShows(screen, 14, 1, "? x ", 15));
  EXPECT_EQ(screen.cursorRow, 14);
  // The question mark and its blank appear even with an empty prompt: two cells and the 'x' take
  // the cursor from column 1 to 4.
  EXPECT_EQ(screen.cursorColumn, 4);
}

// A backend that notes what the game said it waits for at each poll.
struct AwaitingBackend : TestBackend {
  InputItem pollInput() override {
    // Noted before the event is handed over, so the list holds what was awaited while the editor
    // was asking.
    awaitingAtPolls.push_back(awaiting);
    return TestBackend::pollInput();
  }
  std::vector<Awaiting> awaitingAtPolls;
};

TEST(ReadLine, AwaitsALineWhileEditingThenWhatWasAwaitedBefore) {
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "the input ends" : "Enter");
    AwaitingBackend backend;
    Screen screen;
    Keyboard keyboard(backend, screen);
    keyboard.Await(Awaiting::Choice);
    // Both scripts take three polls: 'a', 'b' and then either Enter or the poll that finds the
    // end.
    Type(backend, ends ? "ab" : "ab\r");
    EXPECT_EQ(ReadLine(screen, keyboard, {}).has_value(), !ends);
    EXPECT_EQ(backend.awaitingAtPolls, std::vector<Awaiting>(3, Awaiting::Line));
    // The earlier state must come back on both ways out, in the backend as well as in the
    // keyboard, or the wait line would go on asking for a typed line.
    EXPECT_EQ(backend.awaiting, Awaiting::Choice);
    EXPECT_EQ(keyboard.awaiting(), Awaiting::Choice);
  }
}

TEST(ReadLine, BlockCursorInvertsTheCellWhileWaiting) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  // Graphics of colour 4 under the editing position, colour 6 further on.
  std::memset(screen.writablePixels() + 4 * CellHeight * ScreenWidth, 4, CellHeight * ScreenWidth);
  // Text rows and columns count from 1 but pixels from 0, so row 5 starts at 4 * CellHeight and
  // column 11 at 10 * CellWidth.
  for (int y = 4 * CellHeight; y < 5 * CellHeight; ++y)
    std::memset(screen.writablePixels() + y * ScreenWidth + 10 * CellWidth, 6, CellWidth);
  screen.SetTextColour(14);
  MoveTextCursor(screen, 5, 10);
  Type(backend, "a");  // then the input ends while the editor waits

  // With no Enter in the script the editor leaves while still waiting, so the block stays on the
  // screen for the checks below.
  EXPECT_FALSE(ReadLine(screen, keyboard, {"", false, true}).has_value());
  EXPECT_TRUE(CellShows(screen, 5, 10, 'a', 14));
  // The block shows 15 minus the colour under it, here 9, and the cells beside it keep their
  // graphics.
  EXPECT_TRUE(CellFilled(screen, 5, 11, 15 - 6));  // the block over the next cell
  EXPECT_TRUE(CellFilled(screen, 5, 12, 4));
  EXPECT_TRUE(CellFilled(screen, 5, 9, 4));
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 11);
  EXPECT_EQ(backend.awaiting, Awaiting::Nothing);

  // Enter takes the block away again and restores what was under it.
  TestBackend backend2;
  // A new keyboard is needed because the first one has seen its input end and would take no more
  // keys.
  Keyboard keyboard2(backend2, screen);
  MoveTextCursor(screen, 5, 12);
  Type(backend2, "\r");
  EXPECT_TRUE(ReadLine(screen, keyboard2, {"", false, false}).has_value());
  EXPECT_TRUE(CellFilled(screen, 5, 12, 4));
}

TEST(ReadLine, BackspaceOnAnEmptyLineChangesNothing) {
  // Runs the editor until the script ends and returns all the pixels with the cursor position,
  // block included. Any cell wrongly erased shows up against the fill of colour 2.
  auto waitScreen = [](std::string_view keys, int& row, int& column) {
    TestBackend backend;
    Screen screen;
    Keyboard keyboard(backend, screen);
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
  // The prompt's 11 characters and "? " take 13 cells, so editing starts in column 20 + 13 = 33.
  // Backspace, the left arrow and Esc must not move back into the prompt.
  EXPECT_EQ(column0, 33);
  for (std::string_view keys : {"\b", "<<", "\b\x1b<", "\x1b\x1b"}) {
    int row, column;
    EXPECT_TRUE(waitScreen(keys, row, column) == untouched) << keys;
    EXPECT_EQ(row, row0) << keys;
    EXPECT_EQ(column, column0) << keys;
  }
}

TEST(ReadLine, BackspaceWrapsFromColumn1ToColumn80OfTheRowAbove) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  MoveTextCursor(screen, 5, 79);
  Type(backend, "ab<");  // 'b' lands in column 80, the cursor goes to row 6, then back
  EXPECT_FALSE(ReadLine(screen, keyboard, {"", false, true}).has_value());
  EXPECT_TRUE(CellShows(screen, 5, 79, 'a', 15));
  EXPECT_TRUE(CellFilled(screen, 5, 80, 15));  // a blank under the block
  // The block stood here before the wrap back, so this cell must have its background again.
  EXPECT_TRUE(CellFilled(screen, 6, 1, 0));
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 80);
}

TEST(ReadLine, IgnoresKeysBeyond255Characters) {
  TestBackend backend;
  Screen screen;
  Keyboard keyboard(backend, screen);
  MoveTextCursor(screen, 1, 1);
  // 255 is the longest line. Keys past it are dropped one by one, not kept for later, so Backspace
  // removes a stored character and not the ignored 'z'.
  Type(backend, std::string(255, 'x') + "yz\b" + "w\r");
  const auto line = ReadLine(screen, keyboard, {"", false, true});
  ASSERT_TRUE(line.has_value());
  // 'y' and 'z' are ignored; Backspace drops the 255th 'x', which leaves room for 'w'.
  EXPECT_EQ(line->view(), std::string(254, 'x') + "w");
  // 255 cells: three full rows and 15 cells of row 4.
  EXPECT_TRUE(RowShows(screen, 3, 1, std::string(80, 'x'), 15));
  EXPECT_TRUE(RowShows(screen, 4, 1, std::string(14, 'x') + "w", 15));
  EXPECT_TRUE(CellFilled(screen, 4, 16, 0));
  // The text ends in row 4, so the new line after Enter goes to row 5, counted from where the text
  // ends and not from where it began.
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 1);

  TestBackend backend2;
  Keyboard keyboard2(backend2, screen);
  MoveTextCursor(screen, 10, 1);
  Type(backend2, std::string(256, 'k') + "\r");
  const auto full = ReadLine(screen, keyboard2, {"", false, true});
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->view(), std::string(255, 'k'));
  // From row 10 the 255 cells fill rows 10 to 12 and 15 cells of row 13; column 16 would show the
  // 256th 'k' if it had been taken.
  EXPECT_TRUE(CellFilled(screen, 13, 16, 0));
}

}  // namespace
}  // namespace hk
