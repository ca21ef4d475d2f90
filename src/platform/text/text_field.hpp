#pragma once
// A text printed in a field of fixed width: the text, then blanks to the field's end, so that a
// label's number stands in the same column whatever the label's language, and a shorter text
// printed over a longer one leaves nothing of it behind.
#include <algorithm>
#include <string_view>

#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace hk {

inline void PrintInField(Screen& screen, std::string_view text, int width) {
  constexpr std::string_view Blanks =
      "                                                                                ";
  PrintText(screen, text);
  const int missing = width - static_cast<int>(text.size());
  if (missing > 0) PrintText(screen, Blanks.substr(0, std::min<std::size_t>(missing, 80)));
}

}  // namespace hk
