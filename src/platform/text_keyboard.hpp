#pragma once
// Text painted into the surface on an 80 x 30 grid of 8 x 16 cells, the number text, the key
// queue with its non-waiting poll, and the line editor.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/screen.hpp"

namespace hk {

class Backend;

constexpr int TextColumns = 80;
constexpr int TextRows = 30;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr std::size_t LineLimit = 255;

// 8 x 16 glyphs of all 256 code page 437 characters; row r of glyph c is Font[c][r], bit 7 the
// leftmost pixel.
extern const std::uint8_t Font[256][16];

// Longest number text: sign, up to 15 digits, point, exponent, blank.
using NumberText = FixedText<32>;

// The number text: `digits` significant digits (7 on the screen, 15 in files); with blanks the
// sign place (blank or "-") and the trailing blank are included, without them a negative
// number keeps only its "-".
NumberText FormatNumber(double value, int digits = 7, bool blanks = true);

// Moves the text cursor; a row outside 1..30 or a column outside 1..80 is an error report.
void MoveTextCursor(Screen& screen, int row, int column);
void PrintText(Screen& screen, std::string_view text);
void PrintNumber(Screen& screen, float value);
void EndLine(Screen& screen);

// The result of one poll: empty, one character, or NUL followed by a scan code.
struct KeyCode {
  std::uint8_t length = 0;  // 0, 1 or 2
  char chars[2] = {0, 0};

  bool empty() const { return length == 0; }
  bool is(char c) const { return length == 1 && chars[0] == c; }
  bool isExtended(std::uint8_t scan) const {
    return length == 2 && chars[0] == 0 && static_cast<std::uint8_t>(chars[1]) == scan;
  }
  std::string_view view() const { return std::string_view(chars, length); }
};

constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;

// The key-event queue as the game sees it, fed by the backend.
class Keyboard {
 public:
  Keyboard(Backend& backend, const Screen& screen) : backend_(backend), screen_(screen) {}

  // Takes at most one key event; never waits. Empty when no key is waiting, and also when the
  // input has ended (see InputEnded).
  KeyCode PollKey();
  // Waits for the next key event and takes it. Empty only when the input has ended. Each empty
  // poll in between is taken from the input like a PollKey would take it; before sleeping on
  // the backend the surface is presented.
  KeyCode WaitKey();
  // Waits for the one character `c`, taking and ignoring every other key; false when the input
  // ends first.
  bool WaitFor(char c);
  // True once the backend has reported that its input is used up.
  bool InputEnded() const { return ended_; }

  Backend& backend() { return backend_; }

 private:
  Backend& backend_;
  const Screen& screen_;
  bool ended_ = false;
};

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
