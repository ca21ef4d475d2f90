#include "hall/board_name.hpp"

#include <cstdint>
#include <vector>

#include "platform/text/cp437.hpp"

namespace hk {

namespace {

// Blanks on the screen: the space and the no-break space (code 255).
bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\u00a0';
}

// Control characters draw nothing the player typed; their graphic forms (U+263A and so on)
// are the way to show those glyphs.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

}  // namespace

std::optional<std::string> BoardName(std::string_view utf8, std::string& error) {
  std::vector<char32_t> chars;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
    if (!c) {
      error = "the name is not UTF-8";
      return std::nullopt;
    }
    chars.push_back(*c);
  }
  std::size_t first = 0, last = chars.size();
  while (first < last && IsBlank(chars[first])) ++first;
  while (last > first && IsBlank(chars[last - 1])) --last;
  if (first == last) {
    error = "the name is empty";
    return std::nullopt;
  }
  if (last - first > MaxBoardNameCharacters) {
    error = "the name is longer than " + std::to_string(MaxBoardNameCharacters) + " characters";
    return std::nullopt;
  }
  std::string name;
  for (std::size_t i = first; i < last; ++i) {
    const char32_t c = chars[i];
    const std::optional<std::uint8_t> code = IsControl(c) ? std::nullopt : UnicodeToCp437(c);
    if (!code || *code == '"' || *code == 26) {
      std::string shown;
      AppendUtf8(shown, c);
      error = IsControl(c) || !code
                  ? "the name holds a character the game cannot show"
                  : "the name holds \"" + shown + "\", which the game cannot keep";
      return std::nullopt;
    }
    AppendUtf8(name, c);
  }
  return name;
}

}  // namespace hk
