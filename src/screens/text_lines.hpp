#pragma once
// Small printing helpers shared by the front-end screens.
#include <string_view>

#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace hk::screens {

// The column where the story's and the password screen's texts begin.
constexpr int FrontTextColumn = 10;

// Colour, cursor, the text, and a line end.
inline void printLine(Screen& screen, int colour, int row, int column, std::string_view text) {
  screen.SetTextColour(colour);
  MoveTextCursor(screen, row, column);
  PrintText(screen, text);
  EndLine(screen);
}

// The same with a number after the text.
inline void printLineNumber(Screen& screen, int colour, int row, int column, std::string_view text,
                            float value) {
  screen.SetTextColour(colour);
  MoveTextCursor(screen, row, column);
  PrintText(screen, text);
  PrintNumber(screen, value);
  EndLine(screen);
}

}  // namespace hk::screens
