#pragma once
// A line typed at a prompt, edited as it is typed, and the first item of a line.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/keys/keyboard.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/fixed_text.hpp"

namespace hk {

constexpr std::size_t LineLimit = 255;
using LineText = FixedText<LineLimit>;

struct ReadLineOptions {
  std::string_view prompt;   // empty: no prompt
  bool questionMark = true;  // print "? " after the prompt
  bool newLine = true;       // EndLine after Enter
};

// Edits one line at the text cursor and returns its first item; std::nullopt when the input
// ends before Enter.
std::optional<LineText> ReadLine(Screen& screen, Keyboard& keyboard,
                                 const ReadLineOptions& options);

// The first item of a typed line: leading blanks, tabs and line feeds skipped; a quoted item up
// to the next quote, otherwise up to the first comma, trailing blanks kept.
LineText FirstItem(std::string_view line);

}  // namespace hk
