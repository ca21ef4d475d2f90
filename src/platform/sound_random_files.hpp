#pragma once
// Tunes and the note queue, the random-number generator, sequential files and the program end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace hk {

class Backend;

// Time unit of the tone player: 2048 / 1193180 s.
constexpr double TickSeconds = 2048.0 / 1193180.0;
constexpr std::size_t NoteQueueLimit = 32;  // notes waiting behind the one playing

struct Note {
  double hz = 0;             // 1193180 / divisor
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

class RandomNumbers {
 public:
  // State := the bit pattern of the value as single precision.
  void SeedRandom(float seed);
  // s := s * 134775813 + 1 (mod 2^32); returns floor(s / 2) / 2^31, in [0, 1).
  double Random();
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

double Floor(double v);

// The sequential files of the game: one file open at a time, in code page 437 bytes.
class SequentialFile {
 public:
  SequentialFile() = default;
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  void OpenForInput(const std::string& name);   // error 53 when missing
  void OpenForOutput(const std::string& name);  // creates or empties the file
  // Writes into a temporary file beside `name`; CloseFile flushes, syncs and renames it over
  // `name`. On any failure the old file stays as it was and the temporary file is removed.
  void OpenForReplace(const std::string& name);
  void WriteString(std::string_view text);
  void WriteNumber(double value);
  void WriteSeparator();
  void EndRecord();
  // Texts read are at most 255 bytes; longer fields are cut.
  FixedText<255> ReadString();
  double ReadNumber();  // error 62 when no data is left
  void CloseFile();
  bool isOpen() const { return file_ != nullptr; }

  // Test seam: every write after `bytes` more bytes fails as a full disk would (-1: no limit).
  static void SetWriteLimitForTesting(long bytes);

 private:
  void writeBytes(std::string_view bytes);
  [[noreturn]] void abandonWrite(int err);
  void startField();
  void endField();

  std::FILE* file_ = nullptr;
  bool reading_ = false;
  bool replacing_ = false;
  std::string name_, tempName_;
  std::string data_;  // the file's bytes up to the end of data, when reading
  std::size_t pos_ = 0;
};

}  // namespace hk
