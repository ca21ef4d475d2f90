#pragma once
// The game's random-number generator: a 32-bit linear congruence seeded from a float's bits.
#include <cstdint>

namespace hk {

class RandomNumbers {
 public:
  // State := the bit pattern of the value as single precision.
  void SeedRandom(float seed);
  // s := s * 134775813 + 1 (mod 2^32); returns floor(s / 2) / 2^31, in [0, 1).
  double Random();
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

double Floor(double v);

}  // namespace hk
