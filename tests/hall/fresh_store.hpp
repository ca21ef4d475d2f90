#pragma once
// A store of its own for one test: an SQLite file in a scratch folder, or a fresh database in the
// PostgreSQL cluster that HK_HALL_POSTGRES names (postgresql://USER@HOST:PORT, as
// tests/hall/with-postgres starts one). Without that variable the PostgreSQL cases are skipped.
#include <optional>
#include <string>

#include "support/scratch_folder.hpp"

namespace hk::test {

enum class StoreKind { Sqlite, Postgres };

std::string KindName(StoreKind kind);

class FreshStore {
 public:
  explicit FreshStore(StoreKind kind);
  // Drops the database, or removes the file with its folder.
  ~FreshStore();
  FreshStore(const FreshStore&) = delete;
  FreshStore& operator=(const FreshStore&) = delete;

  // False when this kind of store cannot be had here (no cluster for PostgreSQL).
  bool available() const { return !location_.empty(); }
  // What --store takes.
  const std::string& location() const { return location_; }

 private:
  StoreKind kind_;
  std::string location_;
  std::string database_;
  std::optional<ScratchFolder> folder_;
};

}  // namespace hk::test
