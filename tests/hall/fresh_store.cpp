/*
 * Creates and removes the store behind one test. For SQLite that is only a path in a scratch
 * folder; for PostgreSQL a database is created over a short-lived administrative connection and
 * dropped the same way. Without a cluster the location stays empty, which available() reports.
 */
#include "hall/fresh_store.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hk::test {

namespace {

// Has no database name at its end; callers append one after a slash.
std::string Cluster() {
  const char* uri = std::getenv("HK_HALL_POSTGRES");
  return uri != nullptr ? uri : "";
}

// Runs one statement in the cluster's own database.
void Administer(const std::string& sql) {
  PGconn* conn = PQconnectdb((Cluster() + "/postgres").c_str());
  const bool connected = PQstatus(conn) == CONNECTION_OK;
  PGresult* r = connected ? PQexec(conn, sql.c_str()) : nullptr;
  const bool done = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
  // Copied before PQfinish, which frees the connection and its message.
  const std::string error = PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  if (!done) throw std::runtime_error(sql + ": " + error);
}

}  // namespace

std::string KindName(StoreKind kind) {
  return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

FreshStore::FreshStore(StoreKind kind) : kind_(kind) {
  if (kind == StoreKind::Sqlite) {
    folder_.emplace(std::filesystem::temp_directory_path(), false);
    location_ = "sqlite:" + (folder_->path() / "hall.sqlite").string();
    return;
  }
  if (Cluster().empty()) return;
  static std::atomic<int> made{0};
  // Process id plus counter, as in hk_hall_4242_1, keeps parallel test processes apart.
  database_ = "hk_hall_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
  Administer("CREATE DATABASE " + database_);
  location_ = Cluster() + "/" + database_;
}

FreshStore::~FreshStore() {
  if (kind_ == StoreKind::Postgres && !database_.empty()) {
    try {
      // FORCE ends sessions still open on the database, which would otherwise block the drop.
      Administer("DROP DATABASE " + database_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // The cluster goes with the test run anyway.
    }
  }
}

}  // namespace hk::test
