/*
 * Holds a session's polls, clock readings and notes in three lists joined by poll counts: each
 * reading and note stores how many polls came before it. Readings and notes are appended at the
 * current poll count and cut pulls back or drops whatever lies beyond the new end, so both lists
 * stay in ascending order. clockAfter and write depend on that order, write merging the three
 * lists in one forward pass.
 */
#include "practice/session_input.hpp"

#include <algorithm>
#include <sstream>
#include <utility>

#include "input/recorder.hpp"
#include "input/script_player.hpp"

namespace hk {

// Plays the script through a ScriptPlayer and stores a clock entry only where the clock differs
// from the last one kept. A negative count runs until the script's End, which is not stored as a
// poll.
SessionInput SessionInput::FromScript(const Script& script, long polls) {
  SessionInput input;
  ScriptPlayer player(script);
  // A clock of 0 needs no entry, because clockAfter gives 0 before the first reading.
  if (player.clock() != 0) input.clocks_.push_back({0, player.clock()});
  while (polls < 0 || input.polls() < polls) {
    const InputItem item = player.next();
    if (item.kind == InputItem::End) break;
    input.polls_.push_back(item);
    // The clock lines right after a poll apply before the next one.
    if (player.clock() != input.clockAfter(input.polls())) {
      input.clocks_.push_back({input.polls(), player.clock()});
    }
  }
  return input;
}

// The last reading with `from` not above `taken` wins. With readings {0, 100} and {3, 105}, taken
// 2 gives 100 and taken 3 gives 105.
double SessionInput::clockAfter(long taken) const {
  double seconds = 0;
  for (const Clock& c : clocks_) {
    if (c.from > taken) break;
    seconds = c.seconds;
  }
  return seconds;
}

void SessionInput::takeBackIdle() {
  // Going through cut also drops a reading made after the idle poll and moves back notes that
  // stood behind it.
  if (!polls_.empty() && polls_.back().kind == InputItem::Idle) cut(polls() - 1);
}

void SessionInput::readClock(double seconds) {
  // Every reading is written, as the recorder writes it; two at one place are one.
  if (!clocks_.empty() && clocks_.back().from == polls()) {
    clocks_.back().seconds = seconds;
  } else {
    clocks_.push_back({polls(), seconds});
  }
}

void SessionInput::note(std::string text) {
  // The number of readings so far fixes the note's place among readings at the same poll, which
  // the poll count alone could not tell.
  notes_.push_back({polls(), clocks_.size(), std::move(text)});
}

void SessionInput::cut(long polls) {
  // A negative count empties the polls; one beyond the end keeps them all.
  polls = std::clamp(polls, 0L, this->polls());
  polls_.resize(static_cast<std::size_t>(polls));
  // A reading at exactly `polls` stays, since it was made before the next poll.
  std::erase_if(clocks_, [polls](const Clock& c) { return c.from > polls; });
  for (Note& n : notes_) {
    n.at = std::min(n.at, polls);
    // Without this limit a moved note would be written behind readings added after the cut.
    n.clocksBefore = std::min(n.clocksBefore, clocks_.size());
  }
}

void SessionInput::write(std::ostream& out, std::string_view heading) const {
  InputRecorder recorder(out, heading);
  auto clock = clocks_.begin();
  auto note = notes_.begin();
  // What stands before poll `taken` + 1: the clock readings and the notes, in their order.
  const auto between = [&](long taken) {
    for (;;) {
      const bool clockHere = clock != clocks_.end() && clock->from == taken;
      const bool noteHere = note != notes_.end() && note->at == taken;
      // A note goes out once as many readings are written as came before it. With clocksBefore 1
      // and no reading written yet, the reading goes first, then the note.
      if (noteHere &&
          (!clockHere || note->clocksBefore <= static_cast<std::size_t>(clock - clocks_.begin()))) {
        recorder.Comment((note++)->text);
      } else if (clockHere) {
        recorder.Clock((clock++)->seconds);
      } else {
        return;
      }
    }
  };
  for (long i = 0; i < polls(); ++i) {
    between(i);
    recorder.Poll(poll(i));
  }
  // Readings and notes made after the last poll are still to be written.
  between(polls());
  recorder.Finish();
}

std::string SessionInput::text(std::string_view heading) const {
  std::ostringstream out;
  write(out, heading);
  return out.str();
}

std::string PracticeHeading() {
  return std::string(RecordingHeading) + ", a practice run";
}

}  // namespace hk
