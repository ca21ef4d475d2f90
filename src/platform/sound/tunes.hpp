#pragma once
// Tunes: the note language parsed into a queue of notes that the backend plays.
#include <cstdint>
#include <string_view>

namespace hk {

class Backend;

// Time unit of the tone player: 2048 / 1193180 s.
constexpr double TickSeconds = 2048.0 / 1193180.0;
constexpr std::size_t NoteQueueLimit = 32;  // notes waiting behind the one playing

struct Note {
  double hz = 0;  // 1193180 / divisor
  std::uint32_t soundTicks = 0;
  std::uint32_t silentTicks = 0;
};

// Parses tune strings and keeps the note queue. The queue is timed by the backend's clock:
// a note is waiting until the notes before it have had their time. The backend plays them.
class TunePlayer {
 public:
  explicit TunePlayer(Backend& backend) : backend_(backend) {}

  // Error 5 for anything outside the note language.
  void PlayTune(std::string_view tune);
  // Waits until every queued note has been played.
  void WaitUntilSilent();
  // Notes not yet finished (the playing one included) at the backend's current time.
  std::size_t Pending();

  int octave() const { return octave_; }
  bool background() const { return background_; }

 private:
  struct Reading;  // a tune being read: its text, the place reached, its foreground notes
  void readMode(Reading& tune, std::size_t at);
  bool readSetting(char command, Reading& tune, std::size_t at);
  bool readNote(char command, Reading& tune, std::size_t at);
  void queueTuneNote(int semitone, std::uint32_t ticks, Reading& tune);
  std::uint32_t noteTicks(int length, Reading& tune) const;
  void queueNote(const Note& note);
  void dropFinished(double now);
  Backend& backend_;
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  int articulation_ = 7;  // eighths of a note that sound: 8 legato, 7 normal, 6 staccato
  bool background_ = false;
  // End times (backend clock) of queued notes, oldest first, as a ring.
  double ends_[NoteQueueLimit + 1] = {};
  std::size_t head_ = 0, count_ = 0;
};

}  // namespace hk
