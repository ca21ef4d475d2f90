#pragma once
// Small printing helpers shared by the front-end screens.
#include <string_view>

#include "platform/surface/screen.hpp"
#include "platform/text/text_field.hpp"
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

// A menu line: the marker ("  " or "> ") and the label.
inline void printItem(Screen& screen, int colour, int row, int column, std::string_view marker,
                      std::string_view label) {
  screen.SetTextColour(colour);
  MoveTextCursor(screen, row, column);
  PrintText(screen, marker);
  PrintText(screen, label);
  EndLine(screen);
}

// A marker, a label in a field of `field` cells, and a number after it.
inline void printItemNumber(Screen& screen, int colour, int row, int column,
                            std::string_view marker, std::string_view label, int field,
                            float value) {
  screen.SetTextColour(colour);
  MoveTextCursor(screen, row, column);
  PrintText(screen, marker);
  PrintInField(screen, label, field);
  PrintNumber(screen, value);
  EndLine(screen);
}

}  // namespace hk::screens
