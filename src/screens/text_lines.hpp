#pragma once
// Small printing helpers shared by the front-end screens.
#include <string_view>

#include "platform/screen.hpp"
#include "platform/text_keyboard.hpp"

namespace hk::screens {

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
