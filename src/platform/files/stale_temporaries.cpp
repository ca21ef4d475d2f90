/*
 * Scans the target's folder for names made of its own name, ".tmp" and a process number, and
 * deletes those whose process is gone; a folder that cannot be opened is passed over in silence.
 */
#include "platform/files/stale_temporaries.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "platform/files/disk_paths.hpp"
#include "platform/text/ascii.hpp"

namespace hk {

namespace {

// The process number of a temporary file's name after "<name>.tmp": digits, a dash, something
// after it. 0 when the rest is not of that form.
long ProcessOf(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  long pid = 0;
  bool digits = true;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (!IsAsciiDigit(rest[i])) digits = false;
    // The cap stops pid below 1000000000, so even a 32-bit long cannot overflow; values from
    // 100000000 up are refused below.
    if (i < dash && digits && pid < 100000000) pid = pid * 10 + (rest[i] - '0');
  }
  if (!digits || pid <= 0 || pid >= 100000000) return 0;
  return pid;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string base =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
  DIR* dir = ::opendir(DirectoryOf(target).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, base.size()) != base) continue;
    const long pid = ProcessOf(name.substr(base.size()));
    if (pid == 0) continue;
    // Signal 0 delivers nothing and just tests for the process. Failures other than ESRCH, such as
    // EPERM for another user's process, keep the file.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace hk
