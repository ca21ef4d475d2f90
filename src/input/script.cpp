// The input-script reader.
#include "input/script.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "input/key_names.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/float_text.hpp"

namespace hk {

namespace {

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
  rest.remove_prefix(n);
  return word;
}

bool ParseCount(std::string_view word, std::uint32_t& count) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || ptr != word.data() + word.size() || v > MaxCount) return false;
  count = static_cast<std::uint32_t>(v);
  return true;
}

// A decimal number >= 0: digits with an optional fraction, or a fraction alone.
bool ParseSeconds(std::string_view word, double& seconds) {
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

// Parses one line into `script`; returns an empty text or the error (without the line number).
std::string ParseLine(std::string_view line, std::uint64_t number, Script& script) {
  std::string_view rest = TrimLeft(line);
  if (rest.empty() || rest.front() == '#') return {};
  const std::string_view word = NextWord(rest);

  if (word == "text") {
    // Everything after the one blank that follows the word, trailing blanks included.
    std::string_view text = line.substr(line.size() - rest.size());
    if (!text.empty()) text.remove_prefix(1);
    ScriptItem item;
    item.kind = ScriptItem::Text;
    item.line = number;
    item.textStart = script.text.size();
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t at = pos;
      const std::optional<char32_t> c = DecodeUtf8(text, pos);
      if (!c) return "invalid UTF-8 in text at byte " + std::to_string(at + 1);
      const std::optional<std::uint8_t> code = UnicodeToCp437(*c);
      if (!code) {
        return "text: the character \"" + std::string(text.substr(at, pos - at)) +
               "\" has no code page 437 code";
      }
      script.text.push_back(static_cast<char>(*code));
    }
    item.count = static_cast<std::uint32_t>(script.text.size() - item.textStart);
    if (item.count > 0) script.items.push_back(item);
    return {};
  }

  ScriptItem item;
  item.line = number;
  if (word == "idle") {
    const std::string_view n = NextWord(rest);
    if (n.empty()) return "idle needs a count";
    if (!ParseCount(n, item.count)) {
      return "idle: \"" + std::string(n) + "\" is not a count from 0 to 1000000000";
    }
    item.kind = ScriptItem::Idle;
  } else if (word == "key") {
    const std::string_view name = NextWord(rest);
    if (name.empty()) return "key needs a name (" + ScriptKeyNameList() + ")";
    const ScriptKey* found = FindScriptKey(name);
    if (!found) {
      return "unknown key \"" + std::string(name) + "\" (known: " + ScriptKeyNameList() + ")";
    }
    item.kind = ScriptItem::Key;
    item.character = found->character;
    item.scan = found->scan;
    const std::string_view n = NextWord(rest);
    if (!n.empty() && !ParseCount(n, item.count)) {
      return "key: \"" + std::string(n) + "\" is not a count from 0 to 1000000000";
    }
  } else if (word == "clock") {
    const std::string_view s = NextWord(rest);
    if (s.empty()) return "clock needs seconds";
    if (!ParseSeconds(s, item.seconds)) {
      return "clock: \"" + std::string(s) + "\" is not a number of seconds >= 0";
    }
    item.kind = ScriptItem::Clock;
  } else {
    return "unknown item \"" + std::string(word) + "\" (known: idle, key, text, clock)";
  }
  rest = TrimLeft(rest);
  if (!rest.empty()) return "unexpected \"" + std::string(rest) + "\" after " + std::string(word);
  // Zero counts give nothing to poll.
  if (item.kind == ScriptItem::Clock || item.count > 0) script.items.push_back(item);
  return {};
}

}  // namespace

bool ParseScript(const std::string& text, Script& script, std::string& error) {
  Script parsed;
  std::string_view all = text;
  std::uint64_t number = 0;
  while (!all.empty()) {
    ++number;
    const std::size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    all.remove_prefix(nl == std::string_view::npos ? all.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Trailing blanks end a line, except that they are part of a text item.
    const std::string_view trimmed = TrimLeft(line);
    if (trimmed.substr(0, 5) != "text " && trimmed.substr(0, 5) != "text\t") {
      line = TrimRight(line);
    }
    std::string message = ParseLine(line, number, parsed);
    if (!message.empty()) {
      error = "line " + std::to_string(number) + ": " + message;
      return false;
    }
  }
  parsed.items.shrink_to_fit();
  parsed.text.shrink_to_fit();
  script = std::move(parsed);
  return true;
}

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
  auto tooLarge = [&] {
    ::close(fd);
    error = "cannot read " + where + ": it is larger than " + std::to_string(MaxScriptBytes >> 20) +
            " MiB";
    return false;
  };
  if (static_cast<std::uint64_t>(st.st_size) > MaxScriptBytes) return tooLarge();
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      error = "cannot read " + where + ": " + std::strerror(err);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read stops at the same limit.
    if (text.size() + static_cast<std::size_t>(n) > MaxScriptBytes) return tooLarge();
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ParseScript(text, script, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace hk
