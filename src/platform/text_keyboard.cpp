// Text cells painted into the surface, the number text, the keyboard poll and the line editor.
#include "platform/text_keyboard.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.hpp"
#include "platform/error_report.hpp"

namespace hk {

namespace {

// Each glyph row byte expanded to eight pixel bytes of 0 or 1, leftmost pixel first in memory.
// Multiplying by a colour 0..15 gives the painted row without any carry between bytes.
constexpr std::array<std::uint64_t, 256> MakeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t m = 0;
    for (int i = 0; i < 8; ++i) {
      if (b & (0x80 >> i)) {
        // Byte i of the word in memory order, whatever the machine's byte order.
        if constexpr (std::endian::native == std::endian::little) {
          m |= std::uint64_t{1} << (8 * i);
        } else {
          m |= std::uint64_t{1} << (8 * (7 - i));
        }
      }
    }
    masks[b] = m;
  }
  return masks;
}

constexpr std::array<std::uint64_t, 256> RowMasks = MakeRowMasks();

std::uint8_t* CellOrigin(Screen& screen, int row, int column) {
  return screen.pixels() + (row - 1) * CellHeight * ScreenWidth + (column - 1) * CellWidth;
}

// Sets all 128 pixels of the cell: the glyph's in the current colour, the rest 0.
void PaintCell(Screen& screen, int row, int column, unsigned char code) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  const std::uint64_t colour = static_cast<std::uint64_t>(screen.CurrentColour() & 15);
  std::uint8_t* p = CellOrigin(screen, row, column);
  const std::uint8_t* glyph = Font[code];
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
    const std::uint64_t rowPixels = RowMasks[glyph[y]] * colour;
    std::memcpy(p, &rowPixels, CellWidth);
  }
}

// The block cursor: colour c becomes 15 - c over the cell; doing it twice restores the cell.
void InvertCell(Screen& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) return;
  std::uint8_t* p = CellOrigin(screen, row, column);
  for (int y = 0; y < CellHeight; ++y, p += ScreenWidth)
    for (int x = 0; x < CellWidth; ++x) p[x] = static_cast<std::uint8_t>(15 - (p[x] & 15));
}

// Moves the cursor one column on, to the next row after column 80.
void AdvanceCursor(Screen& screen) {
  if (++screen.cursorColumn > TextColumns) EndLine(screen);
}

template <std::size_t N>
void Append(FixedText<N>& out, std::string_view s) {
  for (char c : s) out.push_back(c);
}

}  // namespace

NumberText FormatNumber(double value, int digits, bool blanks) {
  NumberText out;
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  const bool negative = std::signbit(value) && value != 0;
  if (negative) {
    out.push_back('-');
  } else if (blanks) {
    out.push_back(' ');
  }

  const double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    Append(out, magnitude == 0 ? "0" : std::isnan(magnitude) ? "NAN" : "INF");
    if (blanks) out.push_back(' ');
    return out;
  }

  // Whole and half numbers, such as the game's money, meter and counters, have a short exact
  // decimal form: while it has no more digits than are kept, it is printed as it is.
  if (magnitude < 1e15 && magnitude * 2 == std::floor(magnitude * 2)) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    const bool half = static_cast<double>(whole) != magnitude;
    std::uint64_t limit = 1;
    for (int i = half ? 1 : 0; i < digits; ++i) limit *= 10;
    if (whole < limit) {
      char text[24];
      int n = 0;
      for (std::uint64_t w = whole; w != 0; w /= 10) text[n++] = static_cast<char>('0' + w % 10);
      while (n > 0) out.push_back(text[--n]);
      if (half) Append(out, ".5");
      if (blanks) out.push_back(' ');
      return out;
    }
  }

  // The decimal expansion, far beyond the digits kept, so that the dropped digit is exact and
  // a dropped 5 rounds the magnitude up (printf alone would round a tie to even).
  constexpr int Precision = 60;
  char buffer[Precision + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", Precision, magnitude);
  char mantissa[Precision + 2];
  int count = 0;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa[count++] = *p;
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

  // Keep `digits` digits, rounding up on a dropped digit of 5 or more.
  char kept[20];
  std::memcpy(kept, mantissa, static_cast<std::size_t>(digits));
  if (count > digits && mantissa[digits] >= '5') {
    int i = digits - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept[0] = '1';  // 9.99..9 became 10.00..0
      std::memset(kept + 1, '0', static_cast<std::size_t>(digits - 1));
      ++exponent;
    }
  }
  int length = digits;
  while (length > 1 && kept[length - 1] == '0') --length;
  const std::string_view sig(kept, static_cast<std::size_t>(length));

  // The value is sig[0].sig[1..] x 10^exponent.
  const int fractionDigits = length - 1 - exponent;
  if (fractionDigits <= 0 && exponent < digits) {
    // A whole number: its digits, then the zeros up to the point.
    Append(out, sig);
    for (int i = 0; i < -fractionDigits; ++i) out.push_back('0');
  } else if (fractionDigits > 0 && fractionDigits <= digits) {
    if (exponent >= 0) {
      Append(out, sig.substr(0, static_cast<std::size_t>(exponent) + 1));
      out.push_back('.');
      Append(out, sig.substr(static_cast<std::size_t>(exponent) + 1));
    } else {
      out.push_back('.');
      for (int i = 0; i < -exponent - 1; ++i) out.push_back('0');
      Append(out, sig);
    }
  } else {
    out.push_back(sig[0]);
    if (length > 1) {
      out.push_back('.');
      Append(out, sig.substr(1));
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    char e[12];
    std::snprintf(e, sizeof e, "%d", exponent < 0 ? -exponent : exponent);
    Append(out, e);
  }
  if (blanks) out.push_back(' ');
  return out;
}

void MoveTextCursor(Screen& screen, int row, int column) {
  if (row < 1 || row > TextRows || column < 1 || column > TextColumns) {
    RaiseError(ErrorIllegalFunctionCall, "text cursor position row " + std::to_string(row) +
                                             ", column " + std::to_string(column) +
                                             " is outside rows 1-30 and columns 1-80");
  }
  screen.cursorRow = row;
  screen.cursorColumn = column;
}

void PrintText(Screen& screen, std::string_view text) {
  const int n = static_cast<int>(text.size());
  if (n <= TextColumns && screen.cursorColumn + n - 1 > TextColumns) EndLine(screen);
  // A text that ends before the last column of a row on the screen: its cells lie side by side.
  const int row = screen.cursorRow, column = screen.cursorColumn;
  if (row >= 1 && row <= TextRows && column >= 1 && column + n < TextColumns) {
    const std::uint64_t colour = static_cast<std::uint64_t>(screen.CurrentColour() & 15);
    std::uint8_t* cell = CellOrigin(screen, row, column);
    for (char c : text) {
      const std::uint8_t* glyph = Font[static_cast<unsigned char>(c)];
      std::uint8_t* p = cell;
      for (int y = 0; y < CellHeight; ++y, p += ScreenWidth) {
        const std::uint64_t rowPixels = RowMasks[glyph[y]] * colour;
        std::memcpy(p, &rowPixels, CellWidth);
      }
      cell += CellWidth;
    }
    screen.cursorColumn = column + n;
    return;
  }
  for (char c : text) {
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, static_cast<unsigned char>(c));
    AdvanceCursor(screen);
  }
}

void PrintNumber(Screen& screen, float value) {
  PrintText(screen, FormatNumber(value).view());
}

void EndLine(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < TextRows - 1) {
    ++screen.cursorRow;
    return;
  }
  // Rows 2..29 move up one row; row 29 is cleared; row 30 stays where it is.
  constexpr int RowBytes = CellHeight * ScreenWidth;
  std::uint8_t* px = screen.pixels();
  std::memmove(px, px + RowBytes, static_cast<std::size_t>(RowBytes) * (TextRows - 2));
  std::memset(px + RowBytes * (TextRows - 2), 0, RowBytes);
  screen.cursorRow = TextRows - 1;
}

KeyCode Keyboard::PollKey() {
  KeyCode key;
  if (ended_) return key;
  const InputItem item = backend_.pollInput();
  switch (item.kind) {
    case InputItem::Key:
      if (item.character != 0) {
        key.length = 1;
        key.chars[0] = static_cast<char>(item.character);
      } else {
        key.length = 2;
        key.chars[0] = 0;
        key.chars[1] = static_cast<char>(item.scan);
      }
      break;
    case InputItem::End:
      ended_ = true;
      break;
    case InputItem::Idle:
      break;
  }
  return key;
}

KeyCode Keyboard::WaitKey() {
  for (;;) {
    const KeyCode key = PollKey();
    if (!key.empty() || ended_) return key;
    backend_.present(screen_);
    backend_.waitForInput();
  }
}

bool Keyboard::WaitFor(char c) {
  for (;;) {
    const KeyCode key = WaitKey();
    if (key.empty()) return false;
    if (key.is(c)) return true;
  }
}

LineText FirstItem(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t start = i + 1;
    const std::size_t end = line.find('"', start);
    return LineText(line.substr(start, end == std::string_view::npos ? end : end - start));
  }
  const std::size_t end = line.find(',', i);
  return LineText(line.substr(i, end == std::string_view::npos ? end : end - i));
}

namespace {

// Steps the cursor back one cell, from column 1 to column 80 of the row above; it stops at the
// top left corner.
void StepBack(Screen& screen) {
  if (screen.cursorColumn > 1) {
    --screen.cursorColumn;
  } else if (screen.cursorRow > 1) {
    --screen.cursorRow;
    screen.cursorColumn = TextColumns;
  }
}

}  // namespace

std::optional<LineText> ReadLine(Screen& screen, Keyboard& keyboard,
                                 const ReadLineOptions& options) {
  keyboard.backend().setLineInput(true);
  if (!options.prompt.empty()) PrintText(screen, options.prompt);
  if (options.questionMark) PrintText(screen, "? ");

  LineText line;
  // The block is shown at the cursor before every wait; block() toggles it.
  auto block = [&screen] { InvertCell(screen, screen.cursorRow, screen.cursorColumn); };
  auto backspace = [&] {
    block();
    StepBack(screen);
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, ' ');
    line.pop_back();
    block();
  };

  block();
  for (;;) {
    const KeyCode key = keyboard.WaitKey();
    if (key.empty()) {
      // The input ended: the screen stays as it stood at that wait.
      keyboard.backend().setLineInput(false);
      return std::nullopt;
    }
    const bool leftArrow = key.isExtended(ScanLeft);
    const unsigned char code = key.length == 1 ? static_cast<unsigned char>(key.chars[0]) : 0;
    if (code == 13) {
      block();
      break;
    }
    if (code == 8 || leftArrow) {
      if (!line.empty()) backspace();
    } else if (code == 27) {
      while (!line.empty()) backspace();
    } else if (line.size() < LineLimit) {
      line.push_back(static_cast<char>(code));
      // Painting the character also paints over the block.
      const char c = static_cast<char>(code);
      PrintText(screen, std::string_view(&c, 1));
      block();
    }
  }
  if (options.newLine) EndLine(screen);
  keyboard.backend().setLineInput(false);
  return FirstItem(line.view());
}

}  // namespace hk
