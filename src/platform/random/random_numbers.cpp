/*
 * Advances a 32-bit state whose unsigned arithmetic wraps by definition, so the same seed gives
 * the same sequence again.
 */
#include "platform/random/random_numbers.hpp"

#include <cmath>

#include "platform/compat/bit_cast.hpp"

namespace hk {

void RandomNumbers::SeedRandom(float seed) {
  state_ = BitCast<std::uint32_t>(seed);
}

double RandomNumbers::Random() {
  state_ = state_ * 134775813u + 1u;
  return static_cast<double>(state_ >> 1) / 2147483648.0;
}

double Floor(double v) {
  return std::floor(v);
}

}  // namespace hk
