/*
 * Converts between code page 437 bytes and Unicode through two constant tables, and between
 * Unicode and UTF-8 by shifting bits. A whole text goes one character at a time: Utf8ToCp437
 * decodes a character and then looks up its byte, while Cp437ToUtf8 looks up the character and
 * then appends its encoding. The two directions are not exact mirrors, because several characters
 * can share one byte: U+263A becomes 1, but 1 becomes U+0001 again.
 */
#include "platform/text/cp437.hpp"

#include <array>

namespace hk {

namespace {

// Unicode characters of the bytes 128..255.
constexpr std::array<char32_t, 128> UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// Graphic forms of the codes 1..31 (index 0 unused: NUL has none).
constexpr std::array<char32_t, 32> ControlGraphics = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24
};
constexpr char32_t HouseGraphic = 0x2302;  // the graphic form of 127

// Look-alikes that keyboards and editors produce for characters of the table.
struct Alias {
  char32_t from;
  std::uint8_t to;
};
// These work towards bytes only: U+03B2 gives 225, yet 225 gives back U+00DF from the table.
constexpr Alias Aliases[] = {
    {0x03B2, 225},  // Greek small beta for sharp s
    {0x03BC, 230},  // Greek small mu for the micro sign
    {0x2126, 234},  // ohm sign for capital omega
    {0x2208, 238},  // element-of for small epsilon
};

}  // namespace

// ASCII returns first, so the searches see only characters from U+0080 up. U+00E4 stands at index
// 4 of UpperHalf and gives 0x84, that is 132.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
    if (UpperHalf[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  for (std::size_t i = 1; i < ControlGraphics.size(); ++i) {
    if (ControlGraphics[i] == c) return static_cast<std::uint8_t>(i);
  }
  if (c == HouseGraphic) return 127;
  for (const Alias& a : Aliases) {
    if (a.from == c) return a.to;
  }
  return std::nullopt;
}

char32_t Cp437ToUnicode(std::uint8_t b) {
  return b < 0x80 ? char32_t(b) : UpperHalf[b - 0x80];
}

// At the end of the text `pos` stays where it is; otherwise it advances by at least one byte even
// on failure, so a loop over the text always ends.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  if (start >= text.size()) return std::nullopt;
  ++pos;  // an invalid sequence is skipped one byte at a time
  // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without this
  // cast.
  const auto lead = static_cast<unsigned char>(text[start]);
  if (lead < 0x80) return char32_t(lead);
  int extra;
  char32_t c;
  // The smallest value that needs this many bytes; anything lower is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Cannot wrap below zero, since `start` is less than the size here.
  if (text.size() - start - 1 < static_cast<std::size_t>(extra)) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[start + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  // Only a complete, valid sequence moves `pos` past its continuation bytes.
  pos = start + 1 + extra;
  return c;
}

// The lead byte tells the length and each later byte carries six bits: U+2500 becomes E2 94 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Only a lower bound: a byte from 128 up grows to two or three.
  out.reserve(text.size());
  for (char ch : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

std::optional<std::string> Utf8ToCp437(std::string_view text) {
  std::string out;
  // Enough for the whole result, as every character takes at least one byte and gives exactly one.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) return std::nullopt;
    const std::optional<std::uint8_t> b = UnicodeToCp437(*c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

}  // namespace hk
