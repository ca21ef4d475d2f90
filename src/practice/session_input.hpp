#pragma once
// The input of a session as the game took it, kept in memory: every poll that found input, the
// clock from the poll it was read at on, and notes. It is cut back to any poll, replayed from
// the start to any poll, and written as an input script that replays to the same frames.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "input/script.hpp"
#include "platform/backend/backend.hpp"

namespace hk {

class SessionInput {
 public:
  SessionInput() = default;
  // The first `polls` polls of `script` (every poll for a negative count) and the clock they
  // read; what follows poll `polls` is not taken, as in a script cut after that poll.
  static SessionInput FromScript(const Script& script, long polls = -1);

  long polls() const { return static_cast<long>(polls_.size()); }
  // Poll `index` + 1.
  const InputItem& poll(long index) const { return polls_[static_cast<std::size_t>(index)]; }
  // The clock as the game reads it once `taken` polls have been taken (0 before any reading).
  double clockAfter(long taken) const;

  void addPoll(const InputItem& item) { polls_.push_back(item); }
  // The last poll was an empty one before a key wait's sleep: a replay passes over those, so it
  // is dropped, as the recorder drops it.
  void takeBackIdle();
  // The game read the clock, after the polls taken so far; each reading is written.
  void readClock(double seconds);
  // A comment at the place reached, written before the polls that follow it.
  void note(std::string text);
  // Keeps the first `polls` polls and what was read before the next; later notes move here.
  void cut(long polls);

  // The input script, headed by `heading` (its first line, after "# "), the notes as comments.
  void write(std::ostream& out, std::string_view heading) const;
  std::string text(std::string_view heading) const;

 private:
  struct Clock {
    long from;  // polls taken before the reading
    double seconds;
  };
  struct Note {
    long at;                   // polls taken before it
    std::size_t clocksBefore;  // clock readings before it
    std::string text;
  };
  std::vector<InputItem> polls_;
  std::vector<Clock> clocks_;
  std::vector<Note> notes_;
};

// The first line of a practice run's recording (after "# "): it says what the run was.
std::string PracticeHeading();

}  // namespace hk
