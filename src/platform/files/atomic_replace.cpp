#include "platform/files/atomic_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/disk_errors.hpp"
#include "platform/files/disk_paths.hpp"
#include "platform/files/stale_temporaries.hpp"
#include "platform/files/write_all.hpp"

namespace hk {

namespace {

// Takes room on the disk for the first `size` bytes of the file without changing its bytes;
// returns 0 or the error. Linux's own call where there is one (the Emscripten builds have only
// the POSIX one, which returns its error instead of setting errno).
int TakeRoom(int fd, off_t size) {
#if defined(__linux__)
  return ::fallocate(fd, 0, 0, size) == 0 ? 0 : errno;
#else
  return ::posix_fallocate(fd, 0, size);
#endif
}

}  // namespace

void AtomicReplace::writeInPlace(int direct) {
  fd_ = direct;
  way_ = Way::InPlace;
}

void AtomicReplace::Begin(const std::string& name, bool mayRename) {
  Abandon();
  name_ = name;
  target_ = LinkTarget(name);
  // Whatever stands in the way is reported before anything is written.
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) RaiseNotRegular(name, old.st_mode);
  // The file itself, for writing in place; opening it also asks whether the player may.
  int direct = -1;
  if (exists) {
    direct = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (direct < 0) RaiseFileError(name, errno);
  }
  if (exists && !mayRename) return writeInPlace(direct);

  temporary_ = target_ + ".tmp";
  ::unlink(temporary_.c_str());  // left by a copy killed while it saved
  RemoveStaleTemporaries(target_);
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        exists ? 0600 : 0666);
  if (fd < 0) {
    const int err = errno;
    temporary_.clear();
    if (!exists || !NoPermission(err)) {
      if (direct >= 0) ::close(direct);
      RaiseFileError(name, err);
    }
    return writeInPlace(direct);  // no temporary file can be made beside it
  }
  if (exists) {
    // The new file keeps the old one's owner and permissions; where it cannot have its owner,
    // the old file is rewritten in place instead.
    const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
    if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      ::close(fd);
      ::unlink(temporary_.c_str());
      temporary_.clear();
      return writeInPlace(direct);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      const int err = errno;
      ::close(direct);
      ::close(fd);
      ::unlink(temporary_.c_str());
      temporary_.clear();
      RaiseFileError(name, err);
    }
    ::close(direct);
  }
  fd_ = fd;
  way_ = Way::Renamed;
}

void AtomicReplace::Abandon() {
  if (way_ == Way::None) return;
  ::close(fd_);
  if (way_ == Way::Renamed) ::unlink(temporary_.c_str());
  fd_ = -1;
  way_ = Way::None;
  temporary_.clear();
}

void AtomicReplace::Commit(std::string_view bytes) {
  const int fd = fd_;
  const bool inPlace = way_ == Way::InPlace;
  int err = 0;
  if (inPlace) {
    // Room for the new bytes is taken first, so that a full disk is met before the old bytes
    // are overwritten; then the new bytes, the new end, and the sync.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) < bytes.size()) {
      const int room = TakeRoom(fd, static_cast<off_t>(bytes.size()));
      if (room != EOPNOTSUPP && room != ENOSYS) err = room;
    }
    if (err == 0) err = WriteAll(fd, bytes);
    if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
  } else {
    err = WriteAll(fd, bytes);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  fd_ = -1;
  way_ = Way::None;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && !inPlace && std::rename(temporary_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    if (!inPlace) ::unlink(temporary_.c_str());
    temporary_.clear();
    RaiseFileError(name_, err);
  }
  if (!inPlace) {
    // Make the rename itself last. The new bytes are in place by now, so a folder that cannot
    // be synced is no reason to report a failed save.
    const int dir = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  temporary_.clear();
}

}  // namespace hk
