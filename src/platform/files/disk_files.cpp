/*
 * Reads whole files and carries one write at a time from BeginWrite to FinishWrite or
 * AbandonWrite. writing_ tells which way is open: a fresh file goes through a stdio stream, a
 * replacement through AtomicReplace under the update lock. ownLock_ separates a lock that
 * BeginWrite took, which ends with the write, from one the caller took, which outlasts it.
 */
#include "platform/files/disk_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/errors/error_report.hpp"
#include "platform/files/disk_errors.hpp"
#include "platform/files/disk_paths.hpp"

namespace hk {

DiskFiles::~DiskFiles() {
  // A write never finished is abandoned: a replaced file stays as it was.
  AbandonWrite({});
  Unlock();
}

std::string DiskFiles::Read(const std::string& name) {
  // Opening without waiting: a named pipe with no writer would otherwise hold the program.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) RaiseError(ErrorFileNotFound, WhereOnDisk(name));
    if (err == ENXIO) {
      RaiseError(ErrorFileSystem, WhereOnDisk(name) + ": a socket, not a regular file");
    }
    RaiseFileError(name, err);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mode = st.st_mode;
    ::close(fd);
    RaiseNotRegular(name, mode);
  }
  std::string bytes;
  char chunk[8192];
  while (bytes.size() < MaxReadBytes) {
    // The last chunk is cut to what is left, so the result never passes MaxReadBytes: 4 MiB is 512
    // full chunks of 8192 bytes.
    const std::size_t want = std::min(sizeof chunk, MaxReadBytes - bytes.size());
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      RaiseFileError(name, err);
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

void DiskFiles::BeginWrite(const std::string& name, WriteMode mode) {
  AbandonWrite({});
  if (mode == WriteMode::Fresh) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) RaiseFileError(name, errno);
    fresh_ = f;
    freshName_ = name;
    writing_ = Writing::Fresh;
    return;
  }
  if (!lock_.held()) {
    LockForUpdate(name);
    ownLock_ = true;
  }
  // writing_ is still Nothing here, so no later AbandonWrite would let go of a lock taken above; a
  // failed Begin has to release it on the spot.
  try {
    // A file locked itself is not to be renamed: every copy must lock the same file.
    replacement_.Begin(name, lock_.onLockFile());
  } catch (const ErrorReport&) {
    releaseOwnLock();
    throw;
  }
  writing_ = Writing::Replacement;
}

void DiskFiles::FinishWrite(std::string_view bytes) {
  const Writing was = writing_;
  // Cleared first, so that a report thrown below leaves no write for the destructor to abandon.
  writing_ = Writing::Nothing;
  if (was == Writing::Replacement) {
    try {
      replacement_.Commit(bytes);
    } catch (const ErrorReport&) {
      releaseOwnLock();
      throw;
    }
    releaseOwnLock();
    return;
  }
  if (was != Writing::Fresh) return;
  std::FILE* f = fresh_;
  // fclose ends the stream even when it fails, so the member forgets it before a report can be
  // thrown.
  fresh_ = nullptr;
  int err = 0;
  // With errno at zero, a short write that sets no error of its own can be told apart and is
  // reported as EIO.
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    err = errno != 0 ? errno : EIO;
  }
  if (std::fflush(f) != 0 && err == 0) err = errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (err != 0) RaiseFileError(freshName_, err);
}

void DiskFiles::AbandonWrite(std::string_view bytes) {
  const Writing was = writing_;
  writing_ = Writing::Nothing;
  if (was == Writing::Replacement) {
    replacement_.Abandon();
    releaseOwnLock();
  } else if (was == Writing::Fresh) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), fresh_);
    std::fclose(fresh_);
    fresh_ = nullptr;
  }
}

bool DiskFiles::LockForUpdate(const std::string& name) {
  Unlock();
  return lock_.Take(name);
}

void DiskFiles::Unlock() {
  lock_.Release();
  ownLock_ = false;
}

void DiskFiles::releaseOwnLock() {
  if (ownLock_) Unlock();
}

std::string DiskFiles::Where(const std::string& name) const {
  return WhereOnDisk(name);
}

}  // namespace hk
