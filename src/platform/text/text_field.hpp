#pragma once
// A text printed in a field of fixed width: the text, then blanks to the field's end, so that a
// label's number stands in the same column whatever the label's language, and a shorter text
// printed over a longer one leaves nothing of it behind.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace hk {

// One print of the text and its blanks: the status lines are printed every frame, and a print
// costs the same whatever its length.
inline void PrintInField(Screen& screen, std::string_view text, int width) {
  constexpr std::size_t Room = 80;
  const std::size_t size = std::min(text.size(), Room);
  const std::size_t field =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(width, 0)), size, Room);
  std::array<char, Room> line;
  std::copy_n(text.data(), size, line.data());
  std::fill(line.data() + size, line.data() + field, ' ');
  PrintText(screen, std::string_view(line.data(), field));
  if (text.size() > Room) PrintText(screen, text.substr(Room));
}

}  // namespace hk
