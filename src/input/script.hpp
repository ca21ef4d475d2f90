#pragma once
// Input scripts: the text format of a run's input (idle, key, text and clock lines), parsed into
// items.
#include <cstdint>
#include <string>
#include <vector>

namespace hk {

// One item of an input script, after parsing.
struct ScriptItem {
  enum Kind { Idle, Key, Clock } kind = Idle;
  std::uint32_t count = 1;     // idle N, key NAME N
  std::uint8_t character = 0;  // key: character code (0 for extended keys)
  std::uint8_t scan = 0;       // key: scan code for extended keys
  double seconds = 0;          // clock S
  int line = 0;                // line of the script it came from
};

struct Script {
  std::vector<ScriptItem> items;
};

// Parses an input script. On a malformed line returns false and sets `error` to a message that
// names the line.
bool ParseScript(const std::string& text, Script& script, std::string& error);
// Reads and parses the script file at `path`; on failure `error` says what went wrong, naming
// the file (and the line).
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

}  // namespace hk
