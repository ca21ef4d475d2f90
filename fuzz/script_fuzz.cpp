// Feeds arbitrary bytes to the input-script reader and plays every script that it accepts
// through the headless backend. A rejected script must name its line and leave the caller's
// script alone; an accepted one must hold only well-formed items, and the backend must hand
// them out poll by poll, with the clock lines in force, until the input ends. Counts run to a
// thousand million, so the backend is polled a bounded number of times and must not spend
// memory on a count: the heap may grow only by a small multiple of the script's size.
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

constexpr std::uint32_t MaxCount = 1000000000;
constexpr long MaxPolls = 100000;
// Heap growth allowed per input: a fixed part, and one that grows with the script (a
// line becomes at most one item and a byte of text one byte; both are held by the parser, its
// result and the backend).
constexpr long FixedBytes = 256L << 10;
constexpr long BytesPerInputByte = 6 * static_cast<long>(sizeof(hk::ScriptItem));

std::uint64_t LineCount(const std::string& text) {
  std::uint64_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

void CheckItems(const hk::Script& script, std::uint64_t lines) {
  std::uint64_t lastLine = 0;
  for (const hk::ScriptItem& item : script.items) {
    if (item.line < 1 || item.line > lines || item.line < lastLine) {
      Finding("an item names a line that is not there or out of order");
    }
    lastLine = item.line;
    switch (item.kind) {
      case hk::ScriptItem::Idle:
        if (item.character != 0 || item.scan != 0) Finding("an idle item carries a key");
        [[fallthrough]];
      case hk::ScriptItem::Key:
        if (item.count < 1 || item.count > MaxCount) Finding("an item's count is out of range");
        break;
      case hk::ScriptItem::Text:
        if (item.count < 1 || item.textStart + item.count > script.text.size()) {
          Finding("a text item's characters are not in the script's text");
        }
        break;
      case hk::ScriptItem::Clock:
        if (!std::isfinite(item.seconds) || item.seconds < 0) Finding("a clock item is negative");
        break;
      default:
        Finding("an item of no known kind");
    }
  }
}

// Where the script stands: the item being polled, the polls taken from it, and the clock.
struct Position {
  const hk::Script& script;
  std::size_t next = 0;
  std::uint32_t used = 0;
  double clock = 0;

  // Clock lines in front of the next poll take effect before it.
  void passClocks() {
    while (next < script.items.size() && script.items[next].kind == hk::ScriptItem::Clock) {
      clock = script.items[next].seconds;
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
      const auto c = static_cast<std::uint8_t>(script.text[item.textStart + at.used]);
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

void ParseAndPlay(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hk::Script script;
  // A sentinel: a rejected script must leave the caller's script as it was.
  script.items.push_back(hk::ScriptItem{});
  script.items.back().line = 7777777;
  std::string error;
  if (!hk::ParseScript(text, script, error)) {
    if (script.items.size() != 1 || script.items[0].line != 7777777) {
      Finding("a rejected script changed the caller's script");
    }
    unsigned long long line = 0;
    if (std::sscanf(error.c_str(), "line %llu: ", &line) != 1 || line < 1 ||
        line > LineCount(text)) {
      std::fprintf(stderr, "error text: %s\n", error.c_str());
      Finding("an error that does not name a line of the script");
    }
    return;
  }
  CheckItems(script, LineCount(text));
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
