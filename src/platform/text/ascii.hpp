#pragma once
// ASCII character tests of the text parsers (tunes, number fields); no locale involved.
namespace hk {

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace hk
