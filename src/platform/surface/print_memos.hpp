#pragma once
// What the surface drew last as a run of text cells at a place, so that drawing the same there
// again can be left out while the text row's era (cell_notes.hpp) stands: a status line is
// printed again in every frame.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hk {

struct PrintMemo {
  static constexpr int MaxLength = 24;  // longer texts are not kept
  int cell = -1;                        // CellNotes::Cell of the first cell; -1: nothing kept
  std::uint32_t era = 0;                // of its text row, after it was drawn
  int colour = 0;
  int length = 0;
  std::uint64_t tag = 0;  // what the text stands for (0: nothing but itself)
  std::array<char, MaxLength> text{};

  bool holds(std::string_view codes) const {
    return length == static_cast<int>(codes.size()) &&
           std::memcmp(text.data(), codes.data(), codes.size()) == 0;
  }
};

// A few memos, found by the first cell's number.
class PrintMemos {
 public:
  PrintMemo& at(int cell) { return memos_[Slot(cell)]; }
  const PrintMemo& at(int cell) const { return memos_[Slot(cell)]; }

 private:
  static constexpr int SlotBits = 5;
  // The top bits of the cell's product with 2^32 divided by the golden ratio.
  static std::uint32_t Slot(int cell) {
    constexpr std::uint32_t GoldenRatio32 = 2654435761u;
    return (static_cast<std::uint32_t>(cell) * GoldenRatio32) >> (32 - SlotBits);
  }
  std::array<PrintMemo, 1 << SlotBits> memos_{};
};

}  // namespace hk
