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

// Reads the decimal number at `i`, if there is one; -1 when no digit follows. Very long numbers
// stop growing, so they stay out of range without overflowing.
long TakeNumber(std::string_view s, std::size_t& i) {
  if (i >= s.size() || !IsAsciiDigit(s[i])) return -1;
  long v = 0;
  while (i < s.size() && IsAsciiDigit(s[i])) {
    if (v < 1000000) v = v * 10 + (s[i] - '0');
    ++i;
  }
  return v;
}

[[noreturn]] void TuneError(std::string_view tune, std::size_t at, const char* what) {
  constexpr std::size_t Shown = 80;
  std::string shown(tune.substr(0, Shown));
  if (tune.size() > Shown) shown += "...";
  RaiseError(ErrorIllegalFunctionCall, std::string(what) + " at character " +
                                           std::to_string(at + 1) + " of tune \"" + shown + "\"");
}

}  // namespace

void TunePlayer::PlayTune(std::string_view tune) {
  bool waitForNotes = false;
  double foregroundEnd = 0;
  // Queues a note of `ticks` (semitones counted from C of octave 0); semitone < 0 is a pause.
  auto play = [&](int semitone, std::uint32_t ticks) {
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
      waitForNotes = true;
      foregroundEnd = ends_[(head_ + count_ - 1) % (NoteQueueLimit + 1)];
    }
  };
  // Ticks of a 1/length note at the current tempo, lengthened by half for every dot.
  auto duration = [&](int length, std::size_t& i) {
    std::uint32_t ticks = WholeNoteTicksAtTempoOne / static_cast<std::uint32_t>(tempo_) /
                          static_cast<std::uint32_t>(length);
    while (i < tune.size() && tune[i] == '.') {
      ticks = ticks * 3 / 2;
      ++i;
    }
    return ticks;
  };
  std::size_t i = 0;
  while (i < tune.size()) {
    const char c = AsciiUpper(tune[i]);
    if (c == ' ' || c == ',' || c == ';') {
      ++i;
      continue;
    }
    const std::size_t at = i++;
    if (c == 'M') {
      const char mode = i < tune.size() ? AsciiUpper(tune[i]) : '\0';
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
        TuneError(tune, at, "unknown play mode");
      }
      ++i;
    } else if (c == 'O') {
      const long n = TakeNumber(tune, i);
      if (n < 0 || n >= Octaves) TuneError(tune, at, "octave not in 0..6");
      octave_ = static_cast<int>(n);
    } else if (c == '<') {
      if (octave_ > 0) --octave_;
    } else if (c == '>') {
      if (octave_ < Octaves - 1) ++octave_;
    } else if (c == 'L') {
      const long n = TakeNumber(tune, i);
      if (n < 1 || n > 64) TuneError(tune, at, "note length not in 1..64");
      length_ = static_cast<int>(n);
    } else if (c == 'T') {
      const long n = TakeNumber(tune, i);
      if (n < 32 || n > 255) TuneError(tune, at, "tempo not in 32..255");
      tempo_ = static_cast<int>(n);
    } else if (c == 'P') {
      const long n = TakeNumber(tune, i);
      if (n < 1 || n > 64) TuneError(tune, at, "pause length not in 1..64");
      play(-1, duration(static_cast<int>(n), i));
    } else if (c == 'N') {
      // Note numbers count semitones from C of octave 0 as 1; 0 is a pause.
      const long n = TakeNumber(tune, i);
      if (n < 0 || n > Octaves * 12) TuneError(tune, at, "note number not in 0..84");
      play(static_cast<int>(n) - 1, duration(length_, i));
    } else if (c >= 'A' && c <= 'G') {
      int semitone = octave_ * 12 + LetterSemitone[c - 'A'];
      if (i < tune.size() && (tune[i] == '#' || tune[i] == '+')) {
        ++semitone;
        ++i;
      } else if (i < tune.size() && tune[i] == '-') {
        --semitone;
        ++i;
      }
      int length = length_;
      const long n = TakeNumber(tune, i);
      if (n != -1) {
        if (n < 1 || n > 64) TuneError(tune, at, "note length not in 1..64");
        length = static_cast<int>(n);
      }
      if (semitone < 0 || semitone >= Octaves * 12)
        TuneError(tune, at, "note below or above range");
      play(semitone, duration(length, i));
    } else {
      TuneError(tune, at, "unknown tune command");
    }
  }
  if (waitForNotes) backend_.sleepUntil(foregroundEnd);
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
