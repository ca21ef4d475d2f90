#include "platform/files/sequential_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/errors/error_report.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/number_text.hpp"

namespace hk {

namespace {

// A file read is kept in memory up to this many bytes; anything after them counts as absent.
constexpr std::size_t ReadLimit = std::size_t{4} << 20;
constexpr char EndOfData = 26;  // Ctrl-Z

std::string WorkingDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  return "the working directory";
}

// The folder in which a file name is looked up.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (!name.empty() && name[0] == '/') return slash == 0 ? "/" : name.substr(0, slash);
  std::string folder = WorkingDirectory();
  if (slash != std::string::npos) {
    folder += '/';
    folder.append(name, 0, slash);
  }
  return folder;
}

// A file as the reports name it: the name the game uses, with its folder.
std::string Where(const std::string& name) {
  return name + " (in " + FolderOf(name) + ")";
}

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

[[noreturn]] void RaiseFileError(const std::string& name, int err) {
  const int number = (err == ENOSPC || err == EDQUOT) ? ErrorDiskFull : ErrorFileSystem;
  RaiseError(number, Where(name) + ": " + std::strerror(err));
}

// What a file that is not a regular file is, for its report.
[[noreturn]] void RaiseNotRegular(const std::string& name, mode_t mode) {
  const char* kind = S_ISDIR(mode)                      ? "a folder"
                     : S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISSOCK(mode)                   ? "a socket"
                     : (S_ISCHR(mode) || S_ISBLK(mode)) ? "a device"
                                                        : "something else";
  RaiseError(ErrorFileSystem, Where(name) + ": " + kind + ", not a regular file");
}

// The directory holding `name`, for syncing a rename into it.
std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The file a name stands for: a link's final target, otherwise the name itself.
std::string LinkTarget(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return name;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// Earlier versions of the game named their temporary files "<name>.tmp<pid>-<n>", and a copy
// killed while saving left its file behind. Those of processes that no longer run are removed.
void RemoveStaleTemporaries(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string base =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
  DIR* dir = ::opendir(DirectoryOf(target).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, base.size()) != base) continue;
    const std::string_view rest = name.substr(base.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) continue;
    long pid = 0;
    bool digits = true;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (i == dash) continue;
      if (!IsAsciiDigit(rest[i])) digits = false;
      if (i < dash && digits && pid < 100000000) pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0 || pid >= 100000000) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

bool NoPermission(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

// Writes all of `bytes` at the file's position; returns 0 or the error.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Reads a number field as far as it is a decimal number: sign, digits with a point, exponent
// after E or D. What follows the longest such beginning is ignored.
class NumberScanner {
 public:
  void feed(char c) {
    switch (state_) {
      case Start:
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          state_ = Integer;
          return;
        }
        [[fallthrough]];
      case Integer:
        if (IsAsciiDigit(c)) return mantissaDigit(c, false);
        if (c == '.') {
          state_ = Fraction;
          return;
        }
        return exponentMark(c);
      case Fraction:
        if (IsAsciiDigit(c)) return mantissaDigit(c, true);
        return exponentMark(c);
      case ExponentStart:
        if (c == '+' || c == '-') {
          exponentNegative_ = c == '-';
          state_ = Exponent;
          return;
        }
        [[fallthrough]];
      case Exponent:
        if (IsAsciiDigit(c)) {
          if (exponent_ < 100000) exponent_ = exponent_ * 10 + (c - '0');
          state_ = Exponent;
          return;
        }
        state_ = Done;
        return;
      case Done:
        return;
    }
  }

  double value() const {
    if (digitCount_ == 0) return 0;  // no digits, or zero
    const long exponent = (exponentNegative_ ? -exponent_ : exponent_) + scale_;
    char text[MaxDigits + 32];
    std::memcpy(text, digits_, digitCount_);
    std::snprintf(text + digitCount_, sizeof text - digitCount_, "e%ld", exponent);
    double v = std::strtod(text, nullptr);
    // Beyond single precision the value stops at the largest one, as an overflow does.
    v = std::min<double>(v, FLT_MAX);
    return negative_ ? -v : v;
  }

 private:
  enum State { Start, Integer, Fraction, ExponentStart, Exponent, Done };
  static constexpr std::size_t MaxDigits = 40;

  void mantissaDigit(char c, bool fraction) {
    if (digitCount_ == 0 && c == '0') {
      if (fraction) --scale_;  // leading zeros after the point only move the point
    } else if (digitCount_ < MaxDigits) {
      digits_[digitCount_++] = c;
      if (fraction) --scale_;
    } else if (!fraction) {
      ++scale_;  // digits beyond the kept ones still count in the integer part
    }
    if (state_ == Start) state_ = Integer;
    sawDigit_ = true;
  }
  void exponentMark(char c) {
    const char u = AsciiUpper(c);
    state_ = (sawDigit_ && (u == 'E' || u == 'D')) ? ExponentStart : Done;
  }

  State state_ = Start;
  bool negative_ = false, sawDigit_ = false, exponentNegative_ = false;
  char digits_[MaxDigits] = {};
  std::size_t digitCount_ = 0;
  long scale_ = 0;     // power of ten applied to the kept digits
  long exponent_ = 0;  // the written exponent, capped
};

}  // namespace

SequentialFile::~SequentialFile() {
  // A file still open is closed without a word; a replacement never closed is abandoned and
  // the old file stays.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  dropReplacement();
  Unlock();
}

void SequentialFile::SetWriteLimitForTesting(long bytes) {
  writeBudget_ = bytes < 0 ? -1 : bytes;
}

bool SequentialFile::LockForUpdate(const std::string& name) {
  Unlock();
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
      lockFd_ = fd;
      lockPath_ = onFile ? std::string() : lockPath;
      break;
    }
    // The copy that held the lock removed this lock file when it let go: take the new one.
    ::close(fd);
  }
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

void SequentialFile::Unlock() {
  if (lockFd_ < 0) return;
  // The lock file goes while it is still held; a copy waiting on it then finds it gone and
  // takes a new one.
  if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
  lockPath_.clear();
  ownLock_ = false;
}

void SequentialFile::OpenForInput(const std::string& name) {
  CloseFile();
  // Opening without waiting: a named pipe with no writer would otherwise hold the program.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) RaiseError(ErrorFileNotFound, Where(name));
    if (err == ENXIO) RaiseError(ErrorFileSystem, Where(name) + ": a socket, not a regular file");
    RaiseFileError(name, err);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mode = st.st_mode;
    ::close(fd);
    RaiseNotRegular(name, mode);
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    RaiseFileError(name, err);
  }
  data_.clear();
  pos_ = 0;
  char chunk[8192];
  while (data_.size() < ReadLimit) {
    const std::size_t want = std::min(sizeof chunk, ReadLimit - data_.size());
    const std::size_t got = std::fread(chunk, 1, want, f);
    data_.append(chunk, got);
    if (got < want) break;
  }
  if (std::ferror(f)) {
    const int err = errno != 0 ? errno : EIO;
    std::fclose(f);
    data_.clear();
    RaiseFileError(name, err);
  }
  const std::size_t end = data_.find(EndOfData);
  if (end != std::string::npos) data_.resize(end);
  file_ = f;
  reading_ = true;
  name_ = name;
}

void SequentialFile::OpenForOutput(const std::string& name) {
  CloseFile();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) RaiseFileError(name, errno);
  file_ = f;
  reading_ = false;
  name_ = name;
}

void SequentialFile::OpenForReplace(const std::string& name) {
  CloseFile();
  if (lockFd_ < 0) {
    LockForUpdate(name);
    ownLock_ = true;
  }
  name_ = name;
  target_ = LinkTarget(name);
  // Whatever stands in the way is reported before anything is written.
  auto fail = [&](int err) {
    dropReplacement();
    if (ownLock_) Unlock();
    RaiseFileError(name, err);
  };
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (ownLock_) Unlock();
    RaiseNotRegular(name, old.st_mode);
  }
  // The file itself, for writing in place; opening it also asks whether the player may.
  int direct = -1;
  if (exists) {
    direct = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (direct < 0) fail(errno);
  }
  auto inPlace = [&] {
    replaceFd_ = direct;
    inPlace_ = true;
  };
  if (lockPath_.empty() && exists) {
    inPlace();  // the file itself holds the lock: it is not to be renamed
  } else {
    tempName_ = target_ + ".tmp";
    ::unlink(tempName_.c_str());  // left by a copy killed while it saved
    RemoveStaleTemporaries(target_);
    const int fd = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          exists ? 0600 : 0666);
    if (fd < 0) {
      const int err = errno;
      tempName_.clear();
      if (!exists || !NoPermission(err)) {
        if (direct >= 0) ::close(direct);
        fail(err);
      }
      inPlace();  // no temporary file can be made beside it
    } else {
      replaceFd_ = fd;
      inPlace_ = false;
      if (exists) {
        // The new file keeps the old one's owner and permissions; where it cannot have its
        // owner, the old file is rewritten in place instead.
        const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
        if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
          dropReplacement();
          inPlace();
        } else if (::fchmod(fd, old.st_mode & 07777) != 0) {
          const int err = errno;
          ::close(direct);
          fail(err);
        } else {
          ::close(direct);
        }
      }
    }
  }
  pending_.clear();
  reading_ = false;
}

void SequentialFile::dropReplacement() {
  if (replaceFd_ < 0) return;
  ::close(replaceFd_);
  replaceFd_ = -1;
  if (!inPlace_ && !tempName_.empty()) ::unlink(tempName_.c_str());
  tempName_.clear();
  pending_.clear();
  inPlace_ = false;
}

void SequentialFile::abandonWrite(int err) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  dropReplacement();
  if (ownLock_) Unlock();
  RaiseFileError(name_, err);
}

void SequentialFile::writeBytes(std::string_view bytes) {
  if (file_ == nullptr && replaceFd_ < 0) {
    RaiseError(ErrorBadFileNumber, "no file is open for writing");
  }
  if (reading_) RaiseError(ErrorBadFileMode, name_ + " is open for reading");
  std::size_t n = bytes.size();
  int err = 0;
  if (writeBudget_ >= 0 && n > static_cast<std::size_t>(writeBudget_)) {
    n = static_cast<std::size_t>(writeBudget_);
    err = ENOSPC;
  }
  errno = 0;
  if (replaceFd_ >= 0) {
    pending_.append(bytes.data(), n);
  } else if (n > 0 && std::fwrite(bytes.data(), 1, n, file_) != n) {
    err = errno != 0 ? errno : EIO;
  }
  if (writeBudget_ >= 0) writeBudget_ -= static_cast<long>(n);
  if (err != 0) abandonWrite(err);
}

void SequentialFile::WriteString(std::string_view text) {
  writeBytes("\"");
  writeBytes(text);
  writeBytes("\"");
}

void SequentialFile::WriteNumber(double value) {
  writeBytes(FormatNumber(value, 15, false).view());
}

void SequentialFile::WriteSeparator() {
  writeBytes(",");
}

void SequentialFile::EndRecord() {
  writeBytes("\r\n");
}

void SequentialFile::startField() {
  if (!isOpen()) RaiseError(ErrorBadFileNumber, "no file is open for reading");
  if (!reading_) RaiseError(ErrorBadFileMode, name_ + " is open for writing");
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  if (pos_ >= data_.size()) RaiseError(ErrorInputPastEnd, name_);
}

void SequentialFile::endField() {
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n'))
    ++pos_;
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
}

FixedText<255> SequentialFile::ReadString() {
  startField();
  FixedText<255> text;
  if (data_[pos_] == '"') {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"') text.push_back(data_[pos_++]);
    if (pos_ < data_.size()) ++pos_;  // the closing quote
  } else {
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r') {
      const char c = data_[pos_++];
      if (c != '\t' && c != '\n') text.push_back(c);
    }
  }
  endField();
  return text;
}

double SequentialFile::ReadNumber() {
  startField();
  NumberScanner number;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == ',' || c == ' ' || c == '\r') break;
    ++pos_;
    if (c != '\t' && c != '\n') number.feed(c);
  }
  endField();
  return number.value();
}

void SequentialFile::CloseFile() {
  if (replaceFd_ >= 0) {
    closeReplacement();
    return;
  }
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  file_ = nullptr;
  if (reading_) {
    std::fclose(f);
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
    reading_ = false;
    return;
  }
  int err = 0;
  if (std::fflush(f) != 0) err = errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (err != 0) RaiseFileError(name_, err);
}

void SequentialFile::closeReplacement() {
  const int fd = replaceFd_;
  int err = 0;
  if (inPlace_) {
    // Room for the new bytes is taken first, so that a full disk is met before the old bytes
    // are overwritten; then the new bytes, the new end, and the sync.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) < pending_.size()) {
      const int room = TakeRoom(fd, static_cast<off_t>(pending_.size()));
      if (room != EOPNOTSUPP && room != ENOSYS) err = room;
    }
    if (err == 0) err = WriteAll(fd, pending_);
    if (err == 0 && ::ftruncate(fd, static_cast<off_t>(pending_.size())) != 0) err = errno;
  } else {
    err = WriteAll(fd, pending_);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  replaceFd_ = -1;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && !inPlace_ && std::rename(tempName_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    if (!inPlace_) ::unlink(tempName_.c_str());
    tempName_.clear();
    pending_.clear();
    if (ownLock_) Unlock();
    RaiseFileError(name_, err);
  }
  if (!inPlace_) {
    // Make the rename itself last. The new table is in place by now, so a folder that cannot
    // be synced is no reason to report a failed save.
    const int dir = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  tempName_.clear();
  pending_.clear();
  inPlace_ = false;
  if (ownLock_) Unlock();
}

}  // namespace hk
