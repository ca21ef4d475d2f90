/*
 * Keeps the board in one PostgreSQL table over a single libpq connection. The public methods take
 * the mutex, get a live connection from connection(), and send one or two statements through Run,
 * which turns any unexpected outcome into a StoreError. Values travel as text both ways, and
 * Result frees what libpq returns. The constructor connects and makes the table, so a store that
 * exists has reached its database at least once.
 */
#include "hall/postgres_store.hpp"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace hk {

namespace {

// Any number of halls may start at once: the table is made under a lock of its own.
constexpr const char* Schema = R"sql(
SELECT pg_advisory_lock(72616413);
CREATE TABLE IF NOT EXISTS runs (
  id BIGSERIAL PRIMARY KEY,
  sha256 TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  score DOUBLE PRECISION NOT NULL,
  level INTEGER NOT NULL,
  start INTEGER NOT NULL,
  frames BIGINT NOT NULL,
  last_frame BIGINT NOT NULL,
  practice BOOLEAN NOT NULL,
  submitted TEXT NOT NULL,
  script TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS runs_by_rank ON runs (practice, start, score DESC, frames, id);
SELECT pg_advisory_unlock(72616413);
)sql";

// A result that is cleared however the call ends.
class Result {
 public:
  // Takes over r, which may be null: PQclear accepts that, and so a moved-from Result is harmless
  // to destroy.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  Result& operator=(Result&&) = delete;
  PGresult* get() const { return r_; }
  int rows() const { return PQntuples(r_); }
  std::string text(int row, int col) const {
    // Uses the length libpq reports instead of searching for the end of the string.
    return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
  }
  std::int64_t integer(int row, int col) const {
    // Results are asked for in text form, so numbers arrive as digits. The columns read are NOT
    // NULL or the key, so an empty value need not be told from zero.
    return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
  }
  double real(int row, int col) const { return std::strtod(PQgetvalue(r_, row, col), nullptr); }

 private:
  PGresult* r_;
};

std::string ErrorOf(pg_conn* conn) {
  // Copied because libpq owns the text and frees it with the connection; callers take it before
  // PQfinish.
  std::string message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

// Runs a statement with text parameters; throws unless it gave `expected`.
template <std::size_t N>
Result Run(pg_conn* conn, const char* sql, const std::array<std::string, N>& params,
           ExecStatusType expected) {
  // These pointers lead into params, which the caller's full expression keeps alive until the call
  // is over. No parameter types are given, so the server infers them from where each one is used:
  // "3" becomes an integer for level.
  std::array<const char*, N> values{};
  for (std::size_t i = 0; i < N; ++i) values[i] = params[i].c_str();
  Result r(
      PQexecParams(conn, sql, static_cast<int>(N), nullptr, values.data(), nullptr, nullptr, 0));
  // A null result, as when memory runs out, counts as PGRES_FATAL_ERROR and so throws as well.
  if (PQresultStatus(r.get()) != expected) throw StoreError("postgresql: " + ErrorOf(conn));
  return r;
}

}  // namespace

PostgresStore::PostgresStore(std::string uri) : uri_(std::move(uri)) {
  const std::lock_guard<std::mutex> lock(mutex_);
  pg_conn* conn = connection();
  // PQexec runs the whole text and returns only the last result. That is the SELECT which unlocks,
  // hence PGRES_TUPLES_OK; an error earlier on stops the rest and is returned instead.
  const Result r(PQexec(conn, Schema));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
    // Closing the connection also lets go of the lock.
    const std::string message = ErrorOf(conn);
    // Done by hand, since the destructor does not run for an object whose constructor throws.
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError("postgresql: cannot make the table: " + message);
  }
}

PostgresStore::~PostgresStore() {
  if (conn_ != nullptr) PQfinish(conn_);
}

// The caller must hold mutex_. A good connection is reused, a broken one is reset, and if that
// fails it is dropped and a new one made. PQstatus tells only what libpq last noticed: a statement
// that finds the connection lost throws, and the next call repairs it here.
pg_conn* PostgresStore::connection() {
  if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) return conn_;
  if (conn_ != nullptr) {
    PQreset(conn_);
    if (PQstatus(conn_) == CONNECTION_OK) return conn_;
    PQfinish(conn_);
    conn_ = nullptr;
  }
  conn_ = PQconnectdb(uri_.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = ErrorOf(conn_);
    // Even a failed connection is an object to be freed. With conn_ null again, the next call
    // starts from the beginning.
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError("postgresql: cannot connect: " + message);
  }
  // The server's notices ("already exists, skipping") are no news to the hall's log.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  return conn_;
}

// The unique hash decides whether the run is new, so no look beforehand is needed and two halls
// cannot both insert it. A copy inserts nothing and returns no row, and the second statement then
// finds the id of the first: posting again a run stored as 7 gives {false, 7}.
AddResult PostgresStore::add(const NewRun& run) {
  const std::lock_guard<std::mutex> lock(mutex_);
  pg_conn* conn = connection();
  // One statement, committed on its own: when it returns, the run is on the board.
  const Result inserted =
      Run<10>(conn,
              "INSERT INTO runs (sha256, name, score, level, start, frames, last_frame, practice, "
              "submitted, script) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
              "ON CONFLICT (sha256) DO NOTHING RETURNING id",
              {run.sha256, run.name, std::to_string(run.score), std::to_string(run.level),
               std::to_string(run.start), std::to_string(run.frames), std::to_string(run.lastFrame),
               run.practice ? "true" : "false", run.submitted, run.script},
              PGRES_TUPLES_OK);
  if (inserted.rows() == 1) return {true, inserted.integer(0, 0)};
  const Result found =
      Run<1>(conn, "SELECT id FROM runs WHERE sha256 = $1", {run.sha256}, PGRES_TUPLES_OK);
  // Reached without a row when, for instance, the entry was removed between the two statements.
  if (found.rows() != 1) throw StoreError("postgresql: a run was refused as a copy of none");
  return {false, found.integer(0, 0)};
}

std::vector<BoardEntry> PostgresStore::board(const BoardQuery& query) {
  // A libpq connection serves one thread at a time, so the lock is held for the whole query.
  const std::lock_guard<std::mutex> lock(mutex_);
  const Result r = Run<3>(
      connection(),
      "SELECT id, name, score, level, frames, start, last_frame, submitted "
      "FROM runs WHERE practice = $1 AND start = $2 "
      "ORDER BY score DESC, frames, id LIMIT $3",
      {query.practice ? "true" : "false", std::to_string(query.start), std::to_string(query.limit)},
      PGRES_TUPLES_OK);
  std::vector<BoardEntry> entries;
  entries.reserve(static_cast<std::size_t>(r.rows()));
  for (int row = 0; row < r.rows(); ++row) {
    BoardEntry e;
    // The rank is the place in this answer, counted from 1. Equal scores are ordered by fewer
    // frames and then by lower id, so no two entries share a rank: 500 points in 90 frames stands
    // above 500 in 100.
    e.rank = row + 1;
    e.id = r.integer(row, 0);
    e.name = r.text(row, 1);
    e.score = r.real(row, 2);
    e.level = static_cast<int>(r.integer(row, 3));
    e.frames = static_cast<std::uint64_t>(r.integer(row, 4));
    e.start = static_cast<int>(r.integer(row, 5));
    e.lastFrame = static_cast<std::uint64_t>(r.integer(row, 6));
    e.submitted = r.text(row, 7);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::optional<std::string> PostgresStore::script(std::int64_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Result r = Run<1>(connection(), "SELECT script FROM runs WHERE id = $1",
                          {std::to_string(id)}, PGRES_TUPLES_OK);
  // The id is the primary key, so there is one row or none.
  if (r.rows() != 1) return std::nullopt;
  return r.text(0, 0);
}

bool PostgresStore::remove(std::int64_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Result r = Run<1>(connection(), "DELETE FROM runs WHERE id = $1", {std::to_string(id)},
                          PGRES_COMMAND_OK);
  // A DELETE that matches nothing still succeeds, so the number of rows it took tells whether the
  // entry was there.
  return std::string(PQcmdTuples(r.get())) != "0";
}

}  // namespace hk
