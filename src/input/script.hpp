#pragma once
// Input scripts: the text format of a run's input (idle, key, text and clock lines), parsed into
// items.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace hk {

// One item of an input script, after parsing: eight bytes, so that a script takes memory in
// proportion to its size (see ParseScript). A text line is one item whatever its length: its
// characters are kept in the script's text, one byte each; a clock line's seconds are kept in
// the script's clocks. Both are taken in the order of the items.
struct ScriptItem {
  enum Kind : std::uint8_t { Idle, Key, Clock, Text } kind = Idle;
  std::uint8_t character = 0;  // key: character code (0 for extended keys)
  std::uint8_t scan = 0;       // key: scan code for extended keys
  std::uint32_t count = 1;     // idle N, key NAME N; text: the number of characters
};
static_assert(sizeof(ScriptItem) == 8);

// Deques rather than vectors: they grow block by block, never copying what they hold into a
// room twice as large.
struct Script {
  std::deque<ScriptItem> items;
  std::deque<double> clocks;  // the seconds of each clock item
  std::deque<char> text;      // the characters of the text items, in code page 437
};

// The largest script file that is read.
constexpr std::uint64_t MaxScriptBytes = std::uint64_t{256} << 20;

// The most bytes of a malformed line that a message repeats.
constexpr std::size_t MaxEchoedBytes = 120;

// Parses a script piece by piece as its bytes come, so that a file need not be held whole.
class ScriptParser {
 public:
  // Parses what it can of `bytes`, the bytes that follow those taken before: every complete
  // line, and of a text line not yet complete the characters so far. Sets `taken` to the
  // bytes it took; the rest begins a line and must come again at the front of the next
  // bytes. With `end`, these are the script's last bytes and all are taken. False on a
  // malformed line, with `error` naming it.
  bool parse(std::string_view bytes, bool end, std::size_t& taken, std::string& error);
  Script& script() { return script_; }

 private:
  Script script_;
  std::uint64_t line_ = 0;       // the lines begun so far
  bool inText_ = false;          // within a text line whose end has not come
  std::size_t textStart_ = 0;    // where its characters begin in the script's text
  std::uint64_t textBytes_ = 0;  // the bytes of its text typed so far
};

// Parses an input script. On a malformed line returns false and sets `error` to a message that
// names the line and repeats at most MaxEchoedBytes of it.
//
// A parsed script takes less than twice the size of its text: an item (eight bytes) comes of
// a line of at least seven, a character of the text of at least one, and a clock (sixteen
// bytes with its item) of a line of eight that is followed by a poll line of seven before the
// next clock line, since clock lines with no poll between them are one clock (the last, as
// the player applies them); runs of the same idle or key and adjacent text lines are one item.
// With the deques' own bookkeeping that is at most 1.7 times the text's size.
bool ParseScript(std::string_view text, Script& script, std::string& error);
// Reads and parses the script file at `path`: only a regular file of at most MaxScriptBytes.
// It is read a mebibyte at a time and parsed as it comes, text lines too, so that reading
// takes no more than the parsed script and that mebibyte; only a line of another kind longer
// than that is held whole until its end, and it gives one item at most. On failure `error`
// says what went wrong, naming the file (and the line).
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

}  // namespace hk
