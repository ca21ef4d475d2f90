/*
 * Turns a system error or a file's mode into a report that names the file with its folder. Both
 * raising functions leave by RaiseError, so a caller must close its descriptors first.
 */
#include "platform/files/disk_errors.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/errors/error_report.hpp"
#include "platform/files/disk_paths.hpp"

namespace hk {

void RaiseFileError(const std::string& name, int err) {
  const int number = (err == ENOSPC || err == EDQUOT) ? ErrorDiskFull : ErrorFileSystem;
  RaiseError(number, WhereOnDisk(name) + ": " + std::strerror(err));
}

void RaiseNotRegular(const std::string& name, mode_t mode) {
  const char* kind = S_ISDIR(mode)                      ? "a folder"
                     : S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISSOCK(mode)                   ? "a socket"
                     : (S_ISCHR(mode) || S_ISBLK(mode)) ? "a device"
                                                        : "something else";
  RaiseError(ErrorFileSystem, WhereOnDisk(name) + ": " + kind + ", not a regular file");
}

// AtomicReplace::Begin asks this when it cannot create its temporary file: true lets an existing
// file be rewritten in place, false ends in a report.
bool NoPermission(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

}  // namespace hk
