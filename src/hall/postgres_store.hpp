#pragma once
// The board in PostgreSQL, for several halls behind one load balancer sharing a database: a run
// is answered for only once its insert is committed, and the same run posted to two halls at
// once goes in once (the SHA-256 is unique).
#include <mutex>
#include <string>

#include "hall/run_store.hpp"

struct pg_conn;

namespace hk {

class PostgresStore : public RunStore {
 public:
  // Connects with the URI and makes the table when it is missing. Throws StoreError.
  explicit PostgresStore(std::string uri);
  ~PostgresStore() override;

  AddResult add(const NewRun& run) override;
  std::vector<BoardEntry> board(const BoardQuery& query) override;
  std::optional<std::string> script(std::int64_t id) override;
  bool remove(std::int64_t id) override;

 private:
  // The connection, made again when the server has dropped it.
  pg_conn* connection();

  std::mutex mutex_;
  std::string uri_;
  pg_conn* conn_ = nullptr;
};

}  // namespace hk
