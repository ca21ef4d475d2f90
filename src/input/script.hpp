#pragma once
// Input scripts: the text format of a run's input (idle, key, text and clock lines), parsed into
// items.
#include <cstdint>
#include <string>
#include <vector>

namespace hk {

// One item of an input script, after parsing. A text line is one item whatever its length:
// its characters are kept in the script's text, one byte each.
struct ScriptItem {
  enum Kind : std::uint8_t { Idle, Key, Clock, Text } kind = Idle;
  std::uint8_t character = 0;   // key: character code (0 for extended keys)
  std::uint8_t scan = 0;        // key: scan code for extended keys
  std::uint32_t count = 1;      // idle N, key NAME N; text: the number of characters
  double seconds = 0;           // clock S
  std::uint64_t line = 0;       // line of the script it came from
  std::uint64_t textStart = 0;  // text: where its characters begin in Script::text
};

struct Script {
  std::vector<ScriptItem> items;
  std::string text;  // the characters of the text lines, in code page 437
};

// The largest script file that is read.
constexpr std::uint64_t MaxScriptBytes = std::uint64_t{256} << 20;

// Parses an input script. On a malformed line returns false and sets `error` to a message that
// names the line.
bool ParseScript(const std::string& text, Script& script, std::string& error);
// Reads and parses the script file at `path`: only a regular file of at most MaxScriptBytes.
// On failure `error` says what went wrong, naming the file (and the line).
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

}  // namespace hk
