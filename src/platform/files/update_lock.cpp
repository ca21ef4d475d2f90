#include "platform/files/update_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/disk_errors.hpp"
#include "platform/files/disk_paths.hpp"

#ifdef __EMSCRIPTEN__
// Emscripten only pretends to lock; node_files.js has the lock taken by the flock command on
// the open file behind the descriptor.
extern "C" int hk_lock_exclusive(int fd);
#endif

namespace hk {

namespace {

enum class Locked {
  Named,     // the lock is held, and the name still names the open file that holds it
  NameGone,  // the lock is held, but the name has gone or names another file meanwhile
  None,      // no lock can be had
};

// Waits for the exclusive lock on the open file `fd` that was opened by the name `name`.
Locked LockExclusive(int fd, const std::string& name) {
#ifdef __EMSCRIPTEN__
  (void)name;  // the page's side asks the open file itself
  const int got = hk_lock_exclusive(fd);
  return got == 0 ? Locked::Named : got == 1 ? Locked::NameGone : Locked::None;
#else
  // A file system without locks is used unlocked, as a single copy would.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat held {
  }, now{};
  const bool same = ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &now) == 0 &&
                    held.st_dev == now.st_dev && held.st_ino == now.st_ino;
  return same ? Locked::Named : Locked::NameGone;
#endif
}

}  // namespace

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
    const Locked got = LockExclusive(fd, onFile ? target : lockPath);
    if (got == Locked::None) {
      ::close(fd);
      RaiseFileError(name, ENOLCK);
    }
    if (onFile || got == Locked::Named) {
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
