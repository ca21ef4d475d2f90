#include "practice/level_splits.hpp"

#include "inspect/dumps.hpp"

namespace hk {

namespace {

// The screens of a level: its intro, its frames of play, its crashes and their intros.
bool InLevel(ScreenId s) {
  return s == ScreenId::LevelStart || s == ScreenId::PlayNewLevel || s == ScreenId::PlayResume ||
         s == ScreenId::Crash;
}

}  // namespace

void LevelSplits::poll(ScreenId running, const GameState& g) {
  // A level starts where its intro is entered; the last level's end shows the completion.
  const bool starts = running == ScreenId::LevelStart && lastRunning_ != ScreenId::LevelStart;
  if (open_ && (starts || !InLevel(running))) {
    current_.finished = starts;
    close(g);
  }
  if (starts) {
    open_ = true;
    current_ = LevelSplit{};
    current_.level = static_cast<int>(g.level);
    taxisAtStart_ = static_cast<int>(g.taxisLeft);
    framesOfPlay_ = 0;
  }
  lastCounted_ = open_;
  if (open_) ++current_.frames;
  lastRunning_ = running;
}

void LevelSplits::takeBack() {
  if (lastCounted_ && open_) --current_.frames;
  lastCounted_ = false;
}

long LevelSplits::framePlayed() {
  return framesOfPlay_++;
}

void LevelSplits::end(const GameState& g) {
  if (open_) close(g);
}

void LevelSplits::close(const GameState& g) {
  current_.taxisLost = taxisAtStart_ - static_cast<int>(g.taxisLeft);
  current_.money = g.money;
  splits_.push_back(current_);
  open_ = false;
  framesOfPlay_ = 0;
}

std::string SplitsJson(const std::vector<LevelSplit>& splits) {
  std::string out = "[";
  for (const LevelSplit& s : splits) {
    out += out.size() == 1 ? "\n  " : ",\n  ";
    out += "{\"level\": " + std::to_string(s.level) + ", \"frames\": " + std::to_string(s.frames) +
           ", \"taxisLost\": " + std::to_string(s.taxisLost) + ", \"money\": ";
    AppendJsonNumber(out, s.money);
    out += "}";
  }
  out += splits.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace hk
