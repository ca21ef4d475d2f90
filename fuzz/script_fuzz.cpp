// Feeds arbitrary bytes to the input-script reader and plays every script that it accepts
// through the headless backend. A rejected script must name its line and leave the caller's
// script alone; an accepted one must hold only well-formed items, and the backend must hand
// them out poll by poll, with the clock lines in force, until the input ends. The same bytes
// given to the parser in pieces, as a file is read, must give the same script or the same
// message. Counts run to a thousand million, so the backend is polled a bounded number of
// times and must not spend memory on a count: the heap may grow only by a small multiple of
// the script's size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "alloc_meter.hpp"
#include "backend/headless/headless_backend.hpp"
#include "input/script.hpp"

namespace {

using hk::fuzz::Finding;

constexpr long MaxPolls = 100000;
// Heap growth allowed per input: a fixed part (each of a script's deques takes a block of its
// own at once), and one that grows with the script: the input's text, the parsed script (less
// than twice the text), the parse in pieces and the backend's copy.
constexpr long FixedBytes = 256L << 10;
constexpr long BytesPerInputByte = 8;

std::uint64_t LineCount(const std::string& text) {
  std::uint64_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

void CheckItems(const hk::Script& script) {
  std::size_t clocks = 0, text = 0;
  for (const hk::ScriptItem& item : script.items) {
    switch (item.kind) {
      case hk::ScriptItem::Idle:
        if (item.character != 0 || item.scan != 0) Finding("an idle item carries a key");
        [[fallthrough]];
      case hk::ScriptItem::Key:
        if (item.count < 1) Finding("an item's count is out of range");
        break;
      case hk::ScriptItem::Text:
        text += item.count;
        if (item.count < 1 || text > script.text.size()) {
          Finding("a text item's characters are not in the script's text");
        }
        break;
      case hk::ScriptItem::Clock:
        if (clocks >= script.clocks.size()) Finding("a clock item without its seconds");
        if (!std::isfinite(script.clocks[clocks]) || script.clocks[clocks] < 0) {
          Finding("a clock item is negative");
        }
        ++clocks;
        break;
      default:
        Finding("an item of no known kind");
    }
  }
  if (clocks != script.clocks.size() || text != script.text.size()) {
    Finding("seconds or characters that no item takes");
  }
}

// Where the script stands: the item being polled, the polls taken from it, the next clock and
// character, and the clock.
struct Position {
  const hk::Script& script;
  std::size_t next = 0;
  std::uint32_t used = 0;
  std::size_t nextClock = 0, nextText = 0;
  double clock = 0;

  // Clock lines in front of the next poll take effect before it.
  void passClocks() {
    while (next < script.items.size() && script.items[next].kind == hk::ScriptItem::Clock) {
      clock = script.clocks[nextClock++];
      ++next;
    }
  }
};

void Play(const hk::Script& script) {
  hk::HeadlessBackend backend{hk::Script(script)};
  Position at{script};
  at.passClocks();
  for (long poll = 0; poll < MaxPolls; ++poll) {
    if (backend.secondsSinceMidnight() != at.clock) Finding("the clock is not the script's");
    const hk::InputItem got = backend.pollInput();
    if (at.next >= script.items.size()) {
      if (got.kind != hk::InputItem::End) Finding("input goes on after the script's end");
      // The end lasts.
      if (backend.pollInput().kind != hk::InputItem::End) Finding("input comes back after End");
      return;
    }
    const hk::ScriptItem& item = script.items[at.next];
    if (item.kind == hk::ScriptItem::Idle) {
      if (got.kind != hk::InputItem::Idle) Finding("an idle poll gave something else");
    } else if (item.kind == hk::ScriptItem::Text) {
      const auto c = static_cast<std::uint8_t>(script.text[at.nextText++]);
      if (got.kind != hk::InputItem::Key || got.character != c || got.scan != 0) {
        Finding("a text poll gave something other than the script's character");
      }
    } else if (got.kind != hk::InputItem::Key || got.character != item.character ||
               got.scan != item.scan) {
      Finding("a key poll gave something other than the script's key");
    }
    if (++at.used == item.count) {
      at.used = 0;
      ++at.next;
      at.passClocks();
    }
  }
}

bool SameScript(const hk::Script& a, const hk::Script& b) {
  if (a.items.size() != b.items.size() || a.clocks != b.clocks || a.text != b.text) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const hk::ScriptItem &x = a.items[i], &y = b.items[i];
    if (x.kind != y.kind || x.character != y.character || x.scan != y.scan || x.count != y.count) {
      return false;
    }
  }
  return true;
}

// The bytes given to a parser `piece` at a time, the unparsed rest held in front of the next
// piece as a file's reader holds it.
bool ParseInPieces(const std::string& text, std::size_t piece, hk::ScriptParser& parser,
                   std::string& error) {
  std::string held;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    held.append(text, at, piece);
    std::size_t taken = 0;
    if (!parser.parse(held, false, taken, error)) return false;
    if (taken > held.size()) Finding("the parser took more bytes than it was given");
    held.erase(0, taken);
  }
  std::size_t taken = 0;
  return parser.parse(held, true, taken, error);
}

void ParseAndPlay(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  // The first byte chooses the size of the pieces; the rest is the script.
  const std::size_t piece = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  hk::Script script;
  // A sentinel: a rejected script must leave the caller's script as it was.
  script.items.push_back(hk::ScriptItem{});
  script.items.back().count = 7777777;
  std::string error;
  const bool accepted = hk::ParseScript(text, script, error);
  hk::ScriptParser pieces;
  std::string piecesError;
  if (ParseInPieces(text, piece, pieces, piecesError) != accepted ||
      (!accepted && piecesError != error) || (accepted && !SameScript(pieces.script(), script))) {
    Finding("the script read in pieces is not the script read whole");
  }
  if (!accepted) {
    if (script.items.size() != 1 || script.items[0].count != 7777777) {
      Finding("a rejected script changed the caller's script");
    }
    unsigned long long line = 0;
    if (std::sscanf(error.c_str(), "line %llu: ", &line) != 1 || line < 1 ||
        line > LineCount(text)) {
      std::fprintf(stderr, "error text: %s\n", error.c_str());
      Finding("an error that does not name a line of the script");
    }
    if (error.size() > 2 * hk::MaxEchoedBytes + 200) Finding("a message repeats too much");
    return;
  }
  CheckItems(script);
  Play(script);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hk::fuzz::AllocMeter::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hk::fuzz::AllocMeter::Start();
  try {
    ParseAndPlay(data, size);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception: %s\n", e.what());
    Finding("the script reader threw");
  }
  const long peak = hk::fuzz::AllocMeter::Stop();
  if (peak > FixedBytes + BytesPerInputByte * static_cast<long>(size)) {
    std::fprintf(stderr, "heap grew by %ld bytes for %zu input bytes\n", peak, size);
    Finding("memory not bounded by the input's size");
  }
  return 0;
}
