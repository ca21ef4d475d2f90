// Which store a --store text names.
#include "hall/run_store.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "hall/postgres_store.hpp"
#include "hall/sqlite_store.hpp"

namespace hk {

std::unique_ptr<RunStore> OpenRunStore(const std::string& location) {
  const std::string_view s = location;
  // substr stops at the end of the text, so a short text fails the comparison instead of throwing;
  // "sqlite:runs.db" leaves the path "runs.db".
  if (s.substr(0, 7) == "sqlite:") {
    const std::string path(s.substr(7));
    if (path.empty()) throw StoreError("sqlite: needs a file (sqlite:PATH)");
    return std::make_unique<SqliteStore>(path);
  }
  // The prefix only picks the store: PostgresStore gets the whole text, scheme included.
  if (s.substr(0, 13) == "postgresql://" || s.substr(0, 11) == "postgres://") {
    return std::make_unique<PostgresStore>(location);
  }
  throw StoreError("unknown store \"" + location + "\" (sqlite:PATH or postgresql://...)");
}

}  // namespace hk
