/*
 * Turns the kept text into a table of fewest frames by level and back. Each line that parses goes
 * through offer, which also takes new times, so the smaller of two times for a level wins in
 * either case. A 0 in the table means no time is kept, and text leaves such levels out.
 */
#include "practice/best_splits.hpp"

#include <charconv>

namespace hk {

namespace {

// Takes the number off the front of `rest`, so a second call reads the one after it.
bool ReadWhole(std::string_view& rest, long& value) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || end == rest.data()) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return true;
}

}  // namespace

BestSplits BestSplits::FromText(std::string_view text) {
  BestSplits best;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    long level = 0, frames = 0;
    if (!ReadWhole(line, level) || !ReadWhole(line, frames)) continue;
    if (level >= 1 && level <= Levels && frames > 0) best.offer(static_cast<int>(level), frames);
  }
  return best;
}

std::string BestSplits::text() const {
  std::string out;
  for (int level = 1; level <= Levels; ++level) {
    if (frames_[level] > 0) {
      out += std::to_string(level) + ' ' + std::to_string(frames_[level]) + '\n';
    }
  }
  return out;
}

long BestSplits::best(int level) const {
  return level >= 1 && level <= Levels ? frames_[static_cast<std::size_t>(level)] : 0;
}

long BestSplits::offer(int level, long frames) {
  if (level < 1 || level > Levels || frames <= 0) return 0;
  long& kept = frames_[static_cast<std::size_t>(level)];
  const long before = kept;
  // With 1750 kept, an offer of 1793 changes nothing and returns 1750.
  if (kept == 0 || frames < kept) kept = frames;
  return before;
}

}  // namespace hk
