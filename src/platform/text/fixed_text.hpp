#pragma once
// A byte string of bounded length stored inline, for texts of code page 437 bytes that are
// kept without allocating.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace hk {

template <std::size_t N>
class FixedText {
 public:
  constexpr FixedText() = default;
  constexpr FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose

  constexpr void assign(std::string_view s) {
    len_ = std::min(s.size(), N);
    for (std::size_t i = 0; i < len_; ++i) data_[i] = s[i];
  }
  constexpr void clear() { len_ = 0; }
  // Appends one byte; returns false when the text is full.
  constexpr bool push_back(char c) {
    if (len_ >= N) return false;
    data_[len_++] = c;
    return true;
  }
  constexpr void pop_back() {
    if (len_ > 0) --len_;
  }
  constexpr std::size_t size() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr std::string_view view() const { return std::string_view(data_, len_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

  friend constexpr bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

 private:
  std::size_t len_ = 0;
  char data_[N] = {};
};

}  // namespace hk
