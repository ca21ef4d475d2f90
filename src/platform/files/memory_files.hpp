#pragma once
// Files kept in memory by name: a run's own files, apart from the working folder's, so that runs
// side by side in one process (the viewer's replays, many runs verified at once on threads)
// each read and write a taxi.top of their own.
#include <map>
#include <string>
#include <string_view>

#include "platform/files/file_store.hpp"

namespace hk {

// Names are plain keys: there are no folders, links or permissions, and no other copy of the
// game to lock out, so the update lock holds nothing. A store belongs to one run: two threads
// must not use one store at once.
class MemoryFiles final : public FileStore {
 public:
  MemoryFiles() = default;

  // The files as they stand, for seeding a run and reading what it left.
  void Put(const std::string& name, std::string bytes);
  void Remove(const std::string& name);
  const std::string* Find(const std::string& name) const;  // nullptr when there is no such file
  const std::map<std::string, std::string>& files() const { return files_; }

  std::string Read(const std::string& name) override;
  void BeginWrite(const std::string& name, WriteMode mode) override;
  void FinishWrite(std::string_view bytes) override;
  void AbandonWrite(std::string_view bytes) override;
  bool LockForUpdate(const std::string& name) override;
  void Unlock() override {}
  std::string Where(const std::string& name) const override;

 private:
  std::map<std::string, std::string> files_;
  std::string writing_;  // the name of the file open for writing
  WriteMode mode_ = WriteMode::Fresh;
  bool open_ = false;
};

}  // namespace hk
