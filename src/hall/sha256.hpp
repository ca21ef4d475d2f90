#pragma once
// The SHA-256 of a text, through OpenSSL's libcrypto.
#include <string>
#include <string_view>

namespace hk {

// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace hk
