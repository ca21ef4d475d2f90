#pragma once
// The bits of one trivially copyable value read as another type of the same size, as
// std::bit_cast does; for the standard libraries that do not have it yet.
#include <cstring>
#include <type_traits>

namespace hk {

template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace hk
