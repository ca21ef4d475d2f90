#pragma once
// The board's store: every verified run with what its replay showed. One small interface, kept
// in SQLite (one hall) or PostgreSQL (several halls sharing a database); OpenRunStore picks one
// by the --store text.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hk {

// A verified run, as it goes into the store.
struct NewRun {
  std::string name;             // UTF-8, checked by BoardName
  double score = 0;             // the money the game would enter into taxi.top
  int level = 0;                // the level reached; 26 for a completed game
  int start = 0;                // the level the game started at
  std::uint64_t frames = 0;     // polls after the menu choice
  std::uint64_t lastFrame = 0;  // polls of the whole cut script: the viewer's last frame
  bool practice = false;
  std::string sha256;     // of the cut script, in hex
  std::string script;     // the cut script
  std::string submitted;  // UTC, ISO 8601
};

// One line of the board.
struct BoardEntry {
  std::int64_t rank = 0;
  std::int64_t id = 0;
  std::string name;
  double score = 0;
  int level = 0;
  std::uint64_t frames = 0;
  int start = 0;
  std::uint64_t lastFrame = 0;
  std::string submitted;
};

struct BoardQuery {
  int start = 1;  // only games that started at this level
  int limit = 100;
  bool practice = false;  // practice runs are listed apart
};

struct AddResult {
  bool added = false;   // false: the same run (by its SHA-256) was on the board already
  std::int64_t id = 0;  // the new entry, or the one that was there
};

// The store cannot be reached or refused a statement.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every call is safe from any thread and either completes or throws StoreError; a run that add
// returns as added is on disk (or committed) when it returns.
class RunStore {
 public:
  RunStore() = default;
  virtual ~RunStore() = default;
  RunStore(const RunStore&) = delete;
  RunStore& operator=(const RunStore&) = delete;

  virtual AddResult add(const NewRun& run) = 0;
  // Ranked by score (high first), then fewer frames, then the earlier entry.
  virtual std::vector<BoardEntry> board(const BoardQuery& query) = 0;
  virtual std::optional<std::string> script(std::int64_t id) = 0;
  // Whether there was such an entry.
  virtual bool remove(std::int64_t id) = 0;
};

// "sqlite:PATH" or a PostgreSQL URI ("postgresql://..." or "postgres://..."). Throws StoreError
// for any other text and for a store that cannot be opened.
std::unique_ptr<RunStore> OpenRunStore(const std::string& location);

}  // namespace hk
