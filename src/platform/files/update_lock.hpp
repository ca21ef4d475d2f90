#pragma once
// The update lock of a file on disk: an advisory lock on a lock file beside it, or on the file
// itself where no lock file can be made.
#include <string>

namespace hk {

class DiskUpdateLock {
 public:
  DiskUpdateLock() = default;
  ~DiskUpdateLock() { Release(); }
  DiskUpdateLock(const DiskUpdateLock&) = delete;
  DiskUpdateLock& operator=(const DiskUpdateLock&) = delete;

  // Waits for the lock of `name` (of a link's target); returns whether `name` exists. Where
  // there is neither a lock file nor a file to lock, nothing is held.
  bool Take(const std::string& name);
  // The lock file goes while it is still held; a copy waiting on it then takes a new one.
  void Release();
  bool held() const { return fd_ >= 0; }
  // Held on "<target>.lock" rather than on the file itself.
  bool onLockFile() const { return !path_.empty(); }

 private:
  int fd_ = -1;
  std::string path_;  // of the lock file; empty when the file itself is locked
};

}  // namespace hk
