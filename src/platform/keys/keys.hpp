#pragma once
// The key codes the game reads: characters of the keys it names, and the scan codes that follow
// a NUL for the arrow keys. The backends, the input scripts and the game share them.
#include <cstdint>

namespace hk {

constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;
constexpr std::uint8_t KeySpace = ' ';

constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;

}  // namespace hk
