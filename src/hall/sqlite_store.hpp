#pragma once
// The board in an SQLite file: write-ahead log with full sync, so that a run the hall has
// answered for is on disk whatever happens to the process after.
#include <mutex>
#include <string>

#include "hall/run_store.hpp"

struct sqlite3;

namespace hk {

class SqliteStore : public RunStore {
 public:
  // Opens (or makes) the file and its table. Throws StoreError.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;

  AddResult add(const NewRun& run) override;
  std::vector<BoardEntry> board(const BoardQuery& query) override;
  std::optional<std::string> script(std::int64_t id) override;
  bool remove(std::int64_t id) override;

 private:
  void exec(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace hk
