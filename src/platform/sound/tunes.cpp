#include "platform/sound/tunes.hpp"

#include <string>

#include "platform/backend/backend.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/text/ascii.hpp"

namespace hk {

namespace {

// Timer divisors of the twelve notes of octave 0, C to B; octave k shifts them right by k.
constexpr std::uint32_t OctaveZeroDivisors[12] = {18078, 17016, 16070, 15225, 14463, 13559,
                                                  12761, 12052, 11418, 10847, 10220, 9642};
constexpr double TimerHz = 1193180.0;
// Ticks of a whole note (four quarter notes) at a tempo of one quarter note a minute: 240 s at
// 1193180 / 2048 ticks a second, rounded down. A tempo of t quarter notes a minute divides it.
constexpr std::uint32_t WholeNoteTicksAtTempoOne = 139825;
constexpr int Octaves = 7;
// Semitone of each note letter A..G within its octave.
constexpr int LetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void TuneError(std::string_view tune, std::size_t at, const char* what) {
  constexpr std::size_t Shown = 80;
  std::string shown(tune.substr(0, Shown));
  if (tune.size() > Shown) shown += "...";
  RaiseError(ErrorIllegalFunctionCall, std::string(what) + " at character " +
                                           std::to_string(at + 1) + " of tune \"" + shown + "\"");
}

}  // namespace

struct TunePlayer::Reading {
  std::string_view text;
  std::size_t i = 0;
  bool waitForNotes = false;  // foreground notes were queued
  double foregroundEnd = 0;   // when the last of them ends

  bool done() const { return i >= text.size(); }
  char peek() const { return done() ? '\0' : text[i]; }
  // Takes `c` when it comes next.
  bool take(char c) {
    if (done() || text[i] != c) return false;
    ++i;
    return true;
  }
  // The decimal number that comes next, if there is one; -1 when no digit follows. Very long
  // numbers stop growing, so they stay out of range without overflowing.
  long number() {
    if (done() || !IsAsciiDigit(text[i])) return -1;
    long v = 0;
    for (; !done() && IsAsciiDigit(text[i]); ++i) {
      if (v < 1000000) v = v * 10 + (text[i] - '0');
    }
    return v;
  }
  // The number that must come next, in [low, high]; error 5 naming `what` otherwise.
  int numberIn(long low, long high, std::size_t at, const char* what) {
    const long n = number();
    if (n < low || n > high) TuneError(text, at, what);
    return static_cast<int>(n);
  }
};

void TunePlayer::PlayTune(std::string_view tune) {
  Reading reading{tune};
  while (!reading.done()) {
    const char c = AsciiUpper(reading.text[reading.i]);
    const std::size_t at = reading.i++;
    if (c == ' ' || c == ',' || c == ';') continue;
    if (c == 'M') {
      readMode(reading, at);
    } else if (!readSetting(c, reading, at) && !readNote(c, reading, at)) {
      TuneError(tune, at, "unknown tune command");
    }
  }
  if (reading.waitForNotes) backend_.sleepUntil(reading.foregroundEnd);
}

// MB, MF: background or foreground; MN, ML, MS: normal, legato, staccato.
void TunePlayer::readMode(Reading& tune, std::size_t at) {
  const char mode = AsciiUpper(tune.peek());
  if (mode == 'B') {
    background_ = true;
  } else if (mode == 'F') {
    background_ = false;
  } else if (mode == 'N') {
    articulation_ = 7;
  } else if (mode == 'L') {
    articulation_ = 8;
  } else if (mode == 'S') {
    articulation_ = 6;
  } else {
    TuneError(tune.text, at, "unknown play mode");
  }
  ++tune.i;
}

// The octave (On, <, >), the note length (Ln) and the tempo (Tn); false for other commands.
bool TunePlayer::readSetting(char command, Reading& tune, std::size_t at) {
  switch (command) {
    case 'O':
      octave_ = tune.numberIn(0, Octaves - 1, at, "octave not in 0..6");
      return true;
    case '<':
      if (octave_ > 0) --octave_;
      return true;
    case '>':
      if (octave_ < Octaves - 1) ++octave_;
      return true;
    case 'L':
      length_ = tune.numberIn(1, 64, at, "note length not in 1..64");
      return true;
    case 'T':
      tempo_ = tune.numberIn(32, 255, at, "tempo not in 32..255");
      return true;
    default:
      return false;
  }
}

// A pause (Pn), a note by number (Nn) or by letter (A..G, with #, + or - and a length of its
// own); false for other commands.
bool TunePlayer::readNote(char command, Reading& tune, std::size_t at) {
  if (command == 'P') {
    const int length = tune.numberIn(1, 64, at, "pause length not in 1..64");
    queueTuneNote(-1, noteTicks(length, tune), tune);
    return true;
  }
  if (command == 'N') {
    // Note numbers count semitones from C of octave 0 as 1; 0 is a pause.
    const int n = tune.numberIn(0, Octaves * 12, at, "note number not in 0..84");
    queueTuneNote(n - 1, noteTicks(length_, tune), tune);
    return true;
  }
  if (command < 'A' || command > 'G') return false;
  int semitone = octave_ * 12 + LetterSemitone[command - 'A'];
  if (tune.take('#') || tune.take('+')) {
    ++semitone;
  } else if (tune.take('-')) {
    --semitone;
  }
  int length = length_;
  const long n = tune.number();
  if (n != -1) {
    if (n < 1 || n > 64) TuneError(tune.text, at, "note length not in 1..64");
    length = static_cast<int>(n);
  }
  if (semitone < 0 || semitone >= Octaves * 12) {
    TuneError(tune.text, at, "note below or above range");
  }
  queueTuneNote(semitone, noteTicks(length, tune), tune);
  return true;
}

// Queues a note of `ticks`, its semitone counted from C of octave 0; semitone < 0 is a pause.
void TunePlayer::queueTuneNote(int semitone, std::uint32_t ticks, Reading& tune) {
  Note note;
  if (semitone < 0) {
    note.silentTicks = ticks;
  } else {
    const std::uint32_t divisor = OctaveZeroDivisors[semitone % 12] >> (semitone / 12);
    note.hz = TimerHz / divisor;
    note.silentTicks = ticks * static_cast<std::uint32_t>(8 - articulation_) / 8;
    note.soundTicks = ticks - note.silentTicks;
  }
  queueNote(note);
  if (!background_) {
    tune.waitForNotes = true;
    tune.foregroundEnd = ends_[(head_ + count_ - 1) % (NoteQueueLimit + 1)];
  }
}

// Ticks of a 1/length note at the current tempo, lengthened by half for every dot that follows.
std::uint32_t TunePlayer::noteTicks(int length, Reading& tune) const {
  std::uint32_t ticks = WholeNoteTicksAtTempoOne / static_cast<std::uint32_t>(tempo_) /
                        static_cast<std::uint32_t>(length);
  while (tune.take('.')) ticks = ticks * 3 / 2;
  return ticks;
}

void TunePlayer::dropFinished(double now) {
  while (count_ > 0 && ends_[head_] <= now) {
    head_ = (head_ + 1) % (NoteQueueLimit + 1);
    --count_;
  }
}

void TunePlayer::queueNote(const Note& note) {
  dropFinished(backend_.now());
  // One note playing and the queue full: wait until the playing note has had its time.
  while (count_ > NoteQueueLimit) {
    backend_.sleepUntil(ends_[head_]);
    head_ = (head_ + 1) % (NoteQueueLimit + 1);
    --count_;
    dropFinished(backend_.now());
  }
  const double now = backend_.now();
  double start = now;
  if (count_ > 0) start = std::max(now, ends_[(head_ + count_ - 1) % (NoteQueueLimit + 1)]);
  ends_[(head_ + count_) % (NoteQueueLimit + 1)] =
      start + (note.soundTicks + note.silentTicks) * TickSeconds;
  ++count_;
  backend_.playTone(note.hz, note.soundTicks * TickSeconds, note.silentTicks * TickSeconds);
}

void TunePlayer::WaitUntilSilent() {
  if (count_ > 0) backend_.sleepUntil(ends_[(head_ + count_ - 1) % (NoteQueueLimit + 1)]);
  head_ = 0;
  count_ = 0;
}

std::size_t TunePlayer::Pending() {
  dropFinished(backend_.now());
  return count_;
}

}  // namespace hk
