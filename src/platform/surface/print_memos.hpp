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
    return length == static_cast<int>(codes.size()) && SameBytes(text.data(), codes.data(), length);
  }

 private:
  // Whether n bytes (n <= MaxLength) are the same, in a few word compares: a status line is
  // compared with its memo in every frame, and a call of memcmp costs more than the compare.
  // Words that overlap at the end cover a length that is not a multiple of the word.
  template <typename Word>
  static bool SameWordAt(const char* a, const char* b, int at) {
    Word x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  }
  static bool SameBytes(const char* a, const char* b, int n) {
    if (n >= 8) {
      for (int at = 0; at + 8 < n; at += 8) {
        if (!SameWordAt<std::uint64_t>(a, b, at)) return false;
      }
      return SameWordAt<std::uint64_t>(a, b, n - 8);
    }
    if (n >= 4) return SameWordAt<std::uint32_t>(a, b, 0) && SameWordAt<std::uint32_t>(a, b, n - 4);
    for (int i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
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
