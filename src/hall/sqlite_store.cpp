/*
 * Keeps the runs in one table of an SQLite file, over a single connection that the store's methods
 * share. The constructor opens the file, switches it to the write-ahead log and creates the table
 * before any other call can run. After that each public call takes mutex_, prepares its own
 * Statement, binds, steps and reads, and the Statement is finalised on return or throw. Copies of
 * a run are found by the UNIQUE constraint on sha256 rather than by a lookup beforehand.
 */
#include "hall/sqlite_store.hpp"

#include <sqlite3.h>

#include <utility>

namespace hk {

namespace {

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int BusyMilliseconds = 10000;

// AUTOINCREMENT keeps the id of a deleted run from being given to a later one. The index holds the
// board's two filter columns first and its sort order after them, so a board can be read in rank
// order without sorting.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sha256 TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  score REAL NOT NULL,
  level INTEGER NOT NULL,
  start INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  last_frame INTEGER NOT NULL,
  practice INTEGER NOT NULL,
  submitted TEXT NOT NULL,
  script TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS runs_by_rank ON runs (practice, start, score DESC, frames, id);
)sql";

// A prepared statement that is finalised however the call ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // When prepare fails, stmt_ is null, so nothing leaks although a throwing constructor skips
    // the destructor.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& text(int at, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive the call.
    // Parameters count from 1, result columns from 0.
    check(sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& integer(int at, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, at, value));
    return *this;
  }
  Statement& real(int at, double value) {
    check(sqlite3_bind_double(stmt_, at, value));
    return *this;
  }
  // True while there is a row; false once the statement is done.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The plain result code says only that some constraint failed; the extended one tells a
    // duplicate from, say, a NOT NULL failure. A duplicate returns false just as a finished
    // statement does, so an insert must ask violatedUnique() afterwards.
    lastCode_ = sqlite3_extended_errcode(db_);
    if (lastCode_ == SQLITE_CONSTRAINT_UNIQUE) return false;
    fail("step");
  }
  bool violatedUnique() const { return lastCode_ == SQLITE_CONSTRAINT_UNIQUE; }
  std::int64_t integerAt(int col) { return sqlite3_column_int64(stmt_, col); }
  double realAt(int col) { return sqlite3_column_double(stmt_, col); }
  std::string textAt(int col) {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. SQL NULL becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p == nullptr
               ? std::string()
               : std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail("bind");
  }
  [[noreturn]] void fail(const char* what) {
    throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int lastCode_ = SQLITE_OK;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  // NOMUTEX turns off SQLite's own locking of the connection, so every use of db_ after
  // construction relies on mutex_.
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message =
        db_ != nullptr ? sqlite3_errmsg(db_) : std::string(sqlite3_errstr(rc));
    // A failed open usually still yields a handle that must be closed; closing a null one does
    // nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open " + path + ": " + message);
  }
  try {
    sqlite3_busy_timeout(db_, BusyMilliseconds);
    // The log and full sync: a commit is on disk before it returns, and a process killed at any
    // moment leaves the file whole.
    {
      Statement wal(db_, "PRAGMA journal_mode=WAL");
      if (!wal.step() || wal.textAt(0) != "wal") {
        throw StoreError("cannot open " + path + ": it takes no write-ahead log");
      }
    }
    exec("PRAGMA synchronous=FULL");
    exec(Schema);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    // The Statement above is already finalised by then, which sqlite3_close needs to succeed.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw StoreError("sqlite " + path_ + ": " + message);
  }
}

AddResult SqliteStore::add(const NewRun& run) {
  // Declared before the statements, so they are finalised before the lock is released.
  const std::lock_guard<std::mutex> lock(mutex_);
  Statement insert(db_,
                   "INSERT INTO runs (sha256, name, score, level, start, frames, last_frame, "
                   "practice, submitted, script) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  insert.text(1, run.sha256)
      .text(2, run.name)
      .real(3, run.score)
      .integer(4, run.level)
      .integer(5, run.start)
      .integer(6, static_cast<std::int64_t>(run.frames))
      .integer(7, static_cast<std::int64_t>(run.lastFrame))
      .integer(8, run.practice ? 1 : 0)
      .text(9, run.submitted)
      .text(10, run.script);
  insert.step();
  // The last row id belongs to the connection, so it is this run's only because the lock is still
  // held.
  if (!insert.violatedUnique()) return {true, sqlite3_last_insert_rowid(db_)};
  Statement found(db_, "SELECT id FROM runs WHERE sha256 = ?1");
  found.text(1, run.sha256);
  // Reached when the row that caused the refusal is gone by now, as when another process deleted
  // it in between.
  if (!found.step()) throw StoreError("sqlite: a run was refused as a copy of none");
  return {false, found.integerAt(0)};
}

std::vector<BoardEntry> SqliteStore::board(const BoardQuery& query) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Statement select(db_,
                   "SELECT id, name, score, level, frames, start, last_frame, submitted FROM runs "
                   "WHERE practice = ?1 AND start = ?2 ORDER BY score DESC, frames, id LIMIT ?3");
  // SQLite reads a negative limit as no limit.
  select.integer(1, query.practice ? 1 : 0).integer(2, query.start).integer(3, query.limit);
  std::vector<BoardEntry> entries;
  while (select.step()) {
    BoardEntry e;
    // Ranks follow row order from 1, so runs equal in score and frames still get different ranks,
    // the lower id first.
    e.rank = static_cast<std::int64_t>(entries.size()) + 1;
    e.id = select.integerAt(0);
    e.name = select.textAt(1);
    e.score = select.realAt(2);
    e.level = static_cast<int>(select.integerAt(3));
    e.frames = static_cast<std::uint64_t>(select.integerAt(4));
    e.start = static_cast<int>(select.integerAt(5));
    e.lastFrame = static_cast<std::uint64_t>(select.integerAt(6));
    e.submitted = select.textAt(7);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::string> SqliteStore::script(std::int64_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Statement select(db_, "SELECT script FROM runs WHERE id = ?1");
  select.integer(1, id);
  if (!select.step()) return std::nullopt;
  return select.textAt(0);
}

bool SqliteStore::remove(std::int64_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Statement del(db_, "DELETE FROM runs WHERE id = ?1");
  del.integer(1, id);
  del.step();
  // Counts the rows of the connection's latest change, so it must be read under the same lock as
  // the delete.
  return sqlite3_changes(db_) > 0;
}

}  // namespace hk
