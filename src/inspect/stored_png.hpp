#pragma once
// The screen dump as an indexed PNG without compression (deflate's stored blocks), for the
// builds that have no PNG library. The picture is the same as the compressed one: 640 x 480,
// colour type 3, bit depth 8, the 16-colour PLTE, every pixel's index.
#include <cstdint>
#include <vector>

#include "platform/surface/screen.hpp"

namespace hk {

// The whole file's bytes.
std::vector<std::uint8_t> StoredPng(const Screen& screen);

}  // namespace hk
