#pragma once
// Whether bytes are a whole high-score table as the game writes it: three quoted names, each
// followed by a comma and a number, with commas between the entries and CR LF at the end.
#include <string_view>

namespace hk::test {

inline bool IsWholeTable(std::string_view bytes) {
  std::size_t at = 0;
  for (int entry = 0; entry < 3; ++entry) {
    if (at >= bytes.size() || bytes[at++] != '"') return false;
    const std::size_t close = bytes.find('"', at);
    if (close == std::string_view::npos) return false;
    if (bytes.substr(at, close - at).find('\x1a') != std::string_view::npos) return false;
    at = close + 1;
    if (at >= bytes.size() || bytes[at++] != ',') return false;
    const std::size_t start = at;
    while (at < bytes.size() &&
           std::string_view("-+.0123456789E").find(bytes[at]) != std::string_view::npos) {
      ++at;
    }
    if (at == start) return false;
    if (entry < 2 && (at >= bytes.size() || bytes[at++] != ',')) return false;
  }
  return bytes.substr(at) == "\r\n";
}

}  // namespace hk::test
