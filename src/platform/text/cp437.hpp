#pragma once
// Code page 437, the character set of the game's screen and files, and UTF-8, the character set
// of input scripts, dumps and the window's typed text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hk {

// The code page 437 byte of a Unicode character. U+0000..U+007F are the bytes 0..127; the
// graphic forms of the control codes (U+263A for 1 ... U+25BC for 31, U+2302 for 127) give
// those codes too. Nothing for a character the code page does not have.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// The Unicode character of a code page 437 byte: 0..127 as themselves, 128..255 from the table.
char32_t Cp437ToUnicode(std::uint8_t b);

// Decodes one UTF-8 character at `pos` and moves `pos` past it. Nothing for an invalid
// sequence (truncated, overlong, a surrogate, beyond U+10FFFF); `pos` then moves one byte on.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t c);

// A whole code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// A whole UTF-8 text as code page 437 bytes; nothing when a sequence is invalid or a character
// has no code.
std::optional<std::string> Utf8ToCp437(std::string_view text);

}  // namespace hk
