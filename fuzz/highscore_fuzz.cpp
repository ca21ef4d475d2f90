// Feeds arbitrary bytes to the high-score reader as the contents of taxi.top, and to the
// sequential-file field readers directly. The only failure either may report is "input past
// end" (62); anything else, a crash, a read that never ends or memory that grows beyond a small
// multiple of the file's size is a finding. A table that was read must also survive being
// written and read back.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "alloc_meter.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/sequential_file.hpp"
#include "scores/high_scores.hpp"
#include "support/scratch_folder.hpp"

namespace {

using hk::fuzz::Finding;

// Heap growth allowed per input: a fixed part for file buffers and error texts, and a part
// that grows with the file (its bytes are held in memory while it is read).
constexpr long FixedBytes = 256L << 10;
constexpr long BytesPerInputByte = 8;

// The process's own scratch folder, removed at exit. The high-score file is looked up in the
// working directory, so each input runs inside it; the fuzzer itself stays in the folder it was
// started in, where it reads its corpus and writes what it finds. The folder lies in
// memory-backed /dev/shm when there is one, so that file syncs cost nothing.
const std::filesystem::path& FuzzFolder() {
  static const hk::test::ScratchFolder folder(
      ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path(), false);
  return folder.path();
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(hk::HighScoreFileName, "wb");
  if (f == nullptr) Finding("cannot create the input file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) Finding("cannot write the input file");
  if (std::fclose(f) != 0) Finding("cannot close the input file");
}

void CheckReport(const hk::ErrorReport& e) {
  if (e.number() != hk::ErrorInputPastEnd) {
    std::fprintf(stderr, "unexpected error report %d: %s\n", e.number(), e.what());
    Finding("an error report other than input past end");
  }
}

void CheckName(std::string_view name) {
  // Ctrl-Z ends the data, so it can never be part of a field.
  if (name.find('\x1a') != std::string_view::npos) Finding("a field holds the end-of-data byte");
}

void CheckScore(double v) {
  if (!std::isfinite(v)) Finding("a number field read as infinite or not a number");
}

// The table as read, written back and read again, must come back unchanged but for the double
// quotes, which every name loses on the way to the file.
void CheckRoundTrip(const hk::HighScoreTable& table) {
  hk::SequentialFile file;
  hk::GameState again;
  try {
    hk::saveHighScores(table, file);
    hk::loadHighScores(again, file);
  } catch (const hk::ErrorReport& e) {
    std::fprintf(stderr, "error report %d: %s\n", e.number(), e.what());
    Finding("a table that was read cannot be written and read back");
  }
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const hk::HighScoreEntry& a = table.entries[i];
    const hk::HighScoreEntry& b = again.highScores.entries[i];
    // A name is written without its double quotes, which the file cannot hold.
    std::string stored;
    for (char c : a.name.view()) {
      if (c != '"') stored.push_back(c);
    }
    if (stored != b.name.view()) Finding("a name changed on writing and reading back");
    if (!(a.score == b.score)) {
      std::fprintf(stderr, "entry %zu: %.9g read back as %.9g\n", i + 1, a.score, b.score);
      Finding("a score changed on writing and reading back");
    }
  }
}

void LoadTable() {
  hk::GameState g;
  hk::SequentialFile file;
  try {
    hk::loadHighScores(g, file);
  } catch (const hk::ErrorReport& e) {
    CheckReport(e);
    return;
  }
  for (const hk::HighScoreEntry& e : g.highScores.entries) {
    CheckName(e.name.view());
    CheckScore(e.score);
  }
  CheckRoundTrip(g.highScores);
}

// Reads fields until the data runs out; the bits of `pattern` choose text or number fields.
// Every field takes at least one byte, so more reads than bytes mean a reader that stands still.
void ReadFields(std::uint8_t pattern, std::size_t size) {
  hk::SequentialFile file;
  try {
    file.OpenForInput(hk::HighScoreFileName);
    for (std::size_t reads = 0;; ++reads) {
      if (reads > size) Finding("a field reader does not move on through the data");
      if (pattern & (1u << (reads % 8))) {
        CheckName(file.ReadString().view());
      } else {
        CheckScore(file.ReadNumber());
      }
    }
  } catch (const hk::ErrorReport& e) {
    CheckReport(e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolder();
  hk::fuzz::AllocMeter::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hk::test::WorkingDirectory inside(FuzzFolder());
  WriteFile(data, size);
  hk::fuzz::AllocMeter::Start();
  try {
    LoadTable();
    ReadFields(size > 0 ? data[0] : 0, size);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception: %s\n", e.what());
    Finding("an exception other than an error report");
  }
  const long peak = hk::fuzz::AllocMeter::Stop();
  if (peak > FixedBytes + BytesPerInputByte * static_cast<long>(size)) {
    std::fprintf(stderr, "heap grew by %ld bytes for %zu input bytes\n", peak, size);
    Finding("memory not bounded by the input's size");
  }
  return 0;
}
