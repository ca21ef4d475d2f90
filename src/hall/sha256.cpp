/*
 * Hashes a text with OpenSSL's one-shot digest call and spells the raw bytes as hex, two digits
 * each.
 */
#include "hall/sha256.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace hk {

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  constexpr char Hex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  // The high four bits come first and leading zeros stay: byte 0x0a becomes "0a".
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(Hex[digest[i] >> 4]);
    hex.push_back(Hex[digest[i] & 15]);
  }
  return hex;
}

}  // namespace hk
