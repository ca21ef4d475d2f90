#include "platform/files/update_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/disk_errors.hpp"
#include "platform/files/disk_paths.hpp"

namespace hk {

bool DiskUpdateLock::Take(const std::string& name) {
  Release();
  const std::string target = LinkTarget(name);
  const std::string lockPath = target + ".lock";
  for (;;) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0 && NoPermission(errno)) {
      fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    }
    const bool onFile = fd < 0;
    if (onFile) {
      // No lock file can be made beside it: the file itself is locked, and then rewritten in
      // place rather than renamed, so that every copy locks the same file.
      fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) break;  // nothing to lock: the read or the write reports why
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat held {
    }, now{};
    if (onFile || (::fstat(fd, &held) == 0 && ::lstat(lockPath.c_str(), &now) == 0 &&
                   held.st_dev == now.st_dev && held.st_ino == now.st_ino)) {
      fd_ = fd;
      path_ = onFile ? std::string() : lockPath;
      break;
    }
    // The copy that held the lock removed this lock file when it let go: take the new one.
    ::close(fd);
  }
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

void DiskUpdateLock::Release() {
  if (fd_ < 0) return;
  if (!path_.empty()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace hk
