#include "platform/files/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/disk_paths.hpp"
#include "platform/files/stale_temporaries.hpp"
#include "platform/files/write_all.hpp"

namespace hk {

namespace {

// Bytes held back before a write: few large writes rather than many small ones.
constexpr std::size_t HeldBytes = std::size_t{1} << 16;
// Links followed before a name counts as a circle of links.
constexpr int MaxLinks = 40;

// The absolute name of `name` taken from the working folder.
std::string Absolute(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return name;
  return std::string(buffer) + "/" + name;
}

// The name itself once the folder it is in has its links resolved, where that folder exists.
std::string WithRealFolder(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return Absolute(name);
  std::string out = real;
  std::free(real);
  if (out != "/") out += '/';
  return out + base;
}

// A descriptor of the program's own above 2: a file opened while standard output is closed
// would otherwise take its number, and whatever the program writes there would go into it.
int AboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int err = errno;
  ::close(fd);
  errno = err;
  return moved;
}

const char* KindOf(mode_t mode) {
  return S_ISDIR(mode)    ? "a folder"
         : S_ISSOCK(mode) ? "a socket"
         : S_ISBLK(mode)  ? "a block device"
                          : "no regular file";
}

}  // namespace

std::string OutputTargetOf(const std::string& name) {
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    std::string target = real;
    std::free(real);
    return target;
  }
  // No file at the end: the links are followed by hand to the name they end at.
  std::string path = name;
  for (int links = 0; links <= MaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return path;
    to.resize(static_cast<std::size_t>(n));
    if (!to.empty() && to[0] == '/') {
      path = to;
    } else {
      std::string next = DirectoryOf(path);
      next += '/';
      next += to;
      path = std::move(next);
    }
  }
  return {};
}

std::string OutputPathOf(const std::string& name) {
  const std::string target = OutputTargetOf(name);
  return WithRealFolder(target.empty() ? name : target);
}

std::string FileIdentity(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  return "name " + OutputPathOf(name);
}

bool OutputFile::fail(int err) {
  return fail(std::string(std::strerror(err)));
}

bool OutputFile::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  Abandon();
  return false;
}

bool OutputFile::Open(const std::string& name) {
  Abandon();
  error_.clear();
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
      return fail(std::string("it is ") + KindOf(st.st_mode));
    // Without waiting for a reader: a pipe that nobody reads is a failure. Writes then wait as
    // writes to a pipe or a terminal must.
    const int fd =
        AboveStandard(::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd < 0) {
      if (errno == ENXIO) return fail("it is a named pipe that nobody reads");
      return fail(errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    direct_ = true;
    return true;
  }
  target_ = OutputTargetOf(name);
  if (target_.empty()) return fail(ELOOP);
  mode_t mode = 0666;
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    // Opening it asks whether the player may write it; nothing of it changes.
    const int probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) return fail(errno);
    ::close(probe);
    mode = old.st_mode & 07777;
  }
  RemoveStaleTemporaries(target_);
  const std::string stem = target_ + ".tmp" + std::to_string(::getpid()) + "-";
  for (int n = 1; fd_ < 0; ++n) {
    temporary_ = stem + std::to_string(n);
    const int fd = ::open(temporary_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
    if (fd < 0 && errno == EEXIST && n < 1000) continue;
    if (fd < 0) {
      const int err = errno;
      temporary_.clear();
      return fail(err);
    }
    fd_ = AboveStandard(fd);
    if (fd_ < 0) return fail(errno);
  }
  // The mode asked for at the open lost what the umask takes; the old file's is kept whole.
  if (old.st_mode != 0) ::fchmod(fd_, mode);
  direct_ = false;
  return true;
}

bool OutputFile::Flush() {
  if (fd_ < 0) return false;
  const int err = WriteAll(fd_, held_);
  held_.clear();
  return err == 0 || fail(err);
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  held_.append(bytes);
  return held_.size() < HeldBytes || Flush();
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  if (!Flush()) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !direct_) {
    fd_ = -1;
    const int err = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return fail(err);
  }
  if (!direct_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return fail(err);
  }
  temporary_.clear();
  return true;
}

void OutputFile::Abandon() {
  held_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

OutputStreamBuffer::int_type OutputStreamBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return out_.Write(std::string_view(&ch, 1)) ? c : traits_type::eof();
}

std::streamsize OutputStreamBuffer::xsputn(const char* s, std::streamsize n) {
  return out_.Write(std::string_view(s, static_cast<std::size_t>(n))) ? n : 0;
}

}  // namespace hk
