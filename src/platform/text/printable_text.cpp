#include "platform/text/printable_text.hpp"

#include <cstdio>

#include "platform/text/cp437.hpp"

namespace hk {

namespace {

void AppendEscapes(std::string& out, std::string_view bytes) {
  for (char b : bytes) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(b)));
    out += escape;
  }
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) {
      pos = at + 1;
      AppendEscapes(out, text.substr(at, 1));
    } else if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
      // C0 and C1 controls, DEL: an escape sequence or a bell must not reach the terminal.
      AppendEscapes(out, text.substr(at, pos - at));
    } else {
      out.append(text.substr(at, pos - at));
    }
  }
  return out;
}

}  // namespace hk
