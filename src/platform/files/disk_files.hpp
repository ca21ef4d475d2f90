#pragma once
// The game's files on disk, named from the working folder: the store of a normal run.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/files/atomic_replace.hpp"
#include "platform/files/file_store.hpp"
#include "platform/files/update_lock.hpp"

namespace hk {

// Only a regular file is read: a named pipe, a device, a socket or a folder is reported at
// once, without waiting for a writer. A fresh file is opened as a stream; a replacement is
// atomic (atomic_replace.hpp); the update lock is that of update_lock.hpp, so that every copy
// of the game on the machine keeps to it.
class DiskFiles final : public FileStore {
 public:
  DiskFiles() = default;
  ~DiskFiles() override;

  std::string Read(const std::string& name) override;
  void BeginWrite(const std::string& name, WriteMode mode) override;
  void FinishWrite(std::string_view bytes) override;
  void AbandonWrite(std::string_view bytes) override;
  bool LockForUpdate(const std::string& name) override;
  void Unlock() override;
  std::string Where(const std::string& name) const override;

 private:
  enum class Writing { Nothing, Fresh, Replacement };
  void releaseOwnLock();

  // The lock is let go only after the replacement is dropped: another copy could otherwise
  // take it and start a replacement whose temporary file this one would then remove.
  DiskUpdateLock lock_;
  bool ownLock_ = false;  // taken by the replacement for itself
  Writing writing_ = Writing::Nothing;
  AtomicReplace replacement_;
  std::FILE* fresh_ = nullptr;
  std::string freshName_;
};

}  // namespace hk
