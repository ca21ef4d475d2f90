// The input-script reader.
#include "input/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "input/key_names.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/float_text.hpp"

namespace hk {

namespace {

// Fits the 32-bit count of ScriptItem. The messages in ParseLine spell this number out, so the two
// must change together.
constexpr std::uint32_t MaxCount = 1000000000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  rest = TrimLeft(rest);
  std::size_t n = 0;
  while (n < rest.size() && !IsBlank(rest[n])) ++n;
  std::string_view word = rest.substr(0, n);
  // The blank that ended the word stays at the front of `rest`; the text item counts on it there
  // and removes exactly that one.
  rest.remove_prefix(n);
  return word;
}

// A part of a malformed line for its message: whole when short, otherwise its first bytes
// (never half a UTF-8 character) and how long it is.
std::string Echo(std::string_view part) {
  if (part.size() <= MaxEchoedBytes) return std::string(part);
  std::size_t cut = MaxEchoedBytes;
  // Back to the first byte of a character, when that is near.
  for (std::size_t back = 0; back < 3 && (static_cast<unsigned char>(part[cut]) & 0xC0) == 0x80;
       ++back) {
    --cut;
  }
  return std::string(part.substr(0, cut)) + "... (" + std::to_string(part.size()) + " bytes)";
}

// Adds an item to the script, as one with the item before it where the player would take the
// two the same way: runs of one idle or key, adjacent text lines, and clock lines with nothing
// to poll between them (only the last one applies).
void AddItem(Script& script, const ScriptItem& item, double seconds = 0) {
  if (!script.items.empty()) {
    ScriptItem& last = script.items.back();
    if (item.kind == ScriptItem::Clock && last.kind == ScriptItem::Clock) {
      script.clocks.back() = seconds;
      return;
    }
    const bool same = item.kind == last.kind && item.kind != ScriptItem::Clock &&
                      item.character == last.character && item.scan == last.scan;
    if (same && std::uint64_t{last.count} + item.count <= UINT32_MAX) {
      last.count += item.count;
      return;
    }
  }
  script.items.push_back(item);
  if (item.kind == ScriptItem::Clock) script.clocks.push_back(seconds);
}

bool ParseCount(std::string_view word, std::uint32_t& count) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  // Read in 64 bits, so that 4294967297 is refused by the comparison with MaxCount; a number too
  // long even for that is refused through ec. `count` is written only on success.
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || ptr != word.data() + word.size() || v > MaxCount) return false;
  count = static_cast<std::uint32_t>(v);
  return true;
}

// A decimal number >= 0: digits with an optional fraction, or a fraction alone.
bool ParseSeconds(std::string_view word, double& seconds) {
  // Signs, exponents, "inf" and "nan" are refused here, before the conversion: "5" and ".5" pass,
  // while ".", "1.2.3" and "1e-05" do not.
  std::size_t digits = 0, points = 0;
  for (char c : word) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  const ReadFloatResult r = ReadFixed(word.data(), word.data() + word.size(), seconds);
  return r.ec == std::errc() && r.ptr == word.data() + word.size() && std::isfinite(seconds);
}

// Types the characters of a text line's `bytes` into the script's text, `offset` bytes into
// the line's text; returns an empty text or the error. Stops before `upto`, at the first
// character that begins there or later, and says in `used` where.
std::string TypeText(std::string_view bytes, std::uint64_t offset, Script& script, std::size_t upto,
                     std::size_t& used) {
  std::size_t pos = 0;
  while (pos < upto) {
    const std::size_t at = pos;
    const std::optional<char32_t> c = DecodeUtf8(bytes, pos);
    if (!c) return "invalid UTF-8 in text at byte " + std::to_string(offset + at + 1);
    const std::optional<std::uint8_t> code = UnicodeToCp437(*c);
    if (!code) {
      return "text: the character \"" + std::string(bytes.substr(at, pos - at)) +
             "\" has no code page 437 code";
    }
    script.text.push_back(static_cast<char>(*code));
  }
  used = pos;
  return {};
}

// The item of a text line whose characters begin at `start` in the script's text.
void EndText(Script& script, std::size_t start) {
  // A script is far smaller than an item can count.
  static_assert(MaxScriptBytes <= UINT32_MAX);
  ScriptItem item;
  item.kind = ScriptItem::Text;
  item.count = static_cast<std::uint32_t>(script.text.size() - start);
  if (item.count > 0) AddItem(script, item);
}

// Where the text of a text line begins in `line`: after the word and the one blank that
// follows it; npos for any other line.
std::size_t TextStart(std::string_view line) {
  const std::string_view rest = TrimLeft(line);
  if (rest.substr(0, 4) != "text" || rest.size() < 5 || !IsBlank(rest[4]))
    return std::string_view::npos;
  return line.size() - rest.size() + 5;
}

// Parses one complete line into `script`; returns an empty text or the error (without the line
// number).
std::string ParseLine(std::string_view line, Script& script) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t textStart = TextStart(line);
  if (textStart != std::string_view::npos) {
    // Everything after the one blank that follows the word, trailing blanks included.
    const std::string_view text = line.substr(textStart);
    const std::size_t start = script.text.size();
    std::size_t used = 0;
    std::string problem = TypeText(text, 0, script, text.size(), used);
    if (problem.empty()) EndText(script, start);
    return problem;
  }
  // Trailing blanks end a line.
  line = TrimRight(line);
  std::string_view rest = TrimLeft(line);
  if (rest.empty() || rest.front() == '#') return {};
  const std::string_view word = NextWord(rest);
  if (word == "text") return {};  // the word alone: an empty text

  ScriptItem item;
  double seconds = 0;
  if (word == "idle") {
    const std::string_view n = NextWord(rest);
    if (n.empty()) return "idle needs a count";
    if (!ParseCount(n, item.count)) {
      return "idle: \"" + Echo(n) + "\" is not a count from 0 to 1000000000";
    }
    item.kind = ScriptItem::Idle;
  } else if (word == "key") {
    const std::string_view name = NextWord(rest);
    if (name.empty()) return "key needs a name (" + ScriptKeyNameList() + ")";
    const ScriptKey* found = FindScriptKey(name);
    if (!found) {
      return "unknown key \"" + Echo(name) + "\" (known: " + ScriptKeyNameList() + ")";
    }
    item.kind = ScriptItem::Key;
    item.character = found->character;
    item.scan = found->scan;
    const std::string_view n = NextWord(rest);
    if (!n.empty() && !ParseCount(n, item.count)) {
      return "key: \"" + Echo(n) + "\" is not a count from 0 to 1000000000";
    }
  } else if (word == "clock") {
    const std::string_view s = NextWord(rest);
    if (s.empty()) return "clock needs seconds";
    if (!ParseSeconds(s, seconds)) {
      return "clock: \"" + Echo(s) + "\" is not a number of seconds >= 0";
    }
    item.kind = ScriptItem::Clock;
  } else {
    return "unknown item \"" + Echo(word) + "\" (known: idle, key, text, clock)";
  }
  rest = TrimLeft(rest);
  if (!rest.empty()) return "unexpected \"" + Echo(rest) + "\" after " + std::string(word);
  // Zero counts give nothing to poll.
  if (item.kind == ScriptItem::Clock || item.count > 0) AddItem(script, item, seconds);
  return {};
}

}  // namespace

bool ScriptParser::parse(std::string_view bytes, bool end, std::size_t& taken, std::string& error) {
  taken = 0;
  auto fail = [&](const std::string& message) {
    error = "line " + std::to_string(line_) + ": " + message;
    return false;
  };
  while (taken < bytes.size()) {
    const std::string_view rest = bytes.substr(taken);
    const std::size_t nl = rest.find('\n');
    if (nl == std::string_view::npos && !end) {
      // The line goes on beyond these bytes. Of a text line the characters so far are typed
      // at once, so that a long one is not held twice; any other line comes again whole.
      std::size_t from = 0;
      if (!inText_) {
        from = TextStart(rest);
        if (from == std::string_view::npos) return true;
        ++line_;
        inText_ = true;
        textStart_ = script_.text.size();
        textBytes_ = 0;
      }
      // The last bytes may be a character or a line end cut short: they wait.
      constexpr std::size_t Cut = 4;
      if (rest.size() < from + Cut) {
        taken += from;
        return true;
      }
      std::size_t used = 0;
      const std::string_view text = rest.substr(from);
      const std::string problem = TypeText(text, textBytes_, script_, text.size() - Cut, used);
      if (!problem.empty()) return fail(problem);
      textBytes_ += used;
      taken += from + used;
      return true;
    }
    std::string_view line = rest.substr(0, nl);
    taken += nl == std::string_view::npos ? rest.size() : nl + 1;
    if (inText_) {
      inText_ = false;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::size_t used = 0;
      const std::string problem = TypeText(line, textBytes_, script_, line.size(), used);
      if (!problem.empty()) return fail(problem);
      EndText(script_, textStart_);
      continue;
    }
    ++line_;
    const std::string problem = ParseLine(line, script_);
    if (!problem.empty()) return fail(problem);
  }
  if (end && inText_) {
    inText_ = false;
    EndText(script_, textStart_);
  }
  return true;
}

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  ScriptParser parser;
  std::size_t taken = 0;
  if (!parser.parse(text, true, taken, error)) return false;
  script = std::move(parser.script());
  return true;
}

namespace {

// A file is read this much at a time.
constexpr std::size_t ReadBytes = std::size_t{1} << 20;

}  // namespace

bool LoadScriptFile(const std::string& path, Script& script, std::string& error) {
  const std::string where = "the input script " + path;
  // Opened without waiting, so that a named pipe cannot hold the program before it is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot read " + where + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot read " + where + ": it is not a regular file";
    return false;
  }
  auto fail = [&](std::string message) {
    ::close(fd);
    error = std::move(message);
    return false;
  };
  const std::string tooLarge = "cannot read " + where + ": it is larger than " +
                               std::to_string(MaxScriptBytes >> 20) + " MiB";
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > MaxScriptBytes) return fail(tooLarge);

  // The bytes read and not yet parsed: the beginning of a line whose end has not been read. A
  // line longer than the room (not a text line: its characters are typed as they come) gets
  // room for as much as the rest of the file holds.
  std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(ReadBytes, size + 1));
  std::unique_ptr<char[]> buffer(new char[room]);
  std::size_t held = 0;
  std::uint64_t read = 0;  // bytes read so far
  ScriptParser parser;
  for (;;) {
    if (held == room) {
      const std::uint64_t rest = size > read ? size - read : 0;
      room = static_cast<std::size_t>(held + std::max<std::uint64_t>(rest, ReadBytes) + 1);
      std::unique_ptr<char[]> larger(new char[room]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
    }
    const ssize_t n = ::read(fd, buffer.get() + held, room - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read " + where + ": " + std::strerror(errno));
    if (n == 0) break;
    read += static_cast<std::uint64_t>(n);
    // A file that grows while it is read stops at the same limit.
    if (read > MaxScriptBytes) return fail(tooLarge);
    const std::string_view bytes(buffer.get(), held + static_cast<std::size_t>(n));
    std::size_t taken = 0;
    if (!parser.parse(bytes, false, taken, error)) {
      std::string named = path;
      named += ": ";
      named += error;
      return fail(std::move(named));
    }
    held = bytes.size() - taken;
    std::memmove(buffer.get(), buffer.get() + taken, held);
  }
  ::close(fd);
  std::size_t taken = 0;
  if (!parser.parse(std::string_view(buffer.get(), held), true, taken, error)) {
    error = path + ": " + error;
    return false;
  }
  script = std::move(parser.script());
  return true;
}

}  // namespace hk
