#pragma once
// The error reports of the disk's files: the system's error for a file, and a file that is no
// regular file.
#include <sys/types.h>

#include <string>

namespace hk {

// Error 61 for a full disk or quota, otherwise error 75, with the system's text.
[[noreturn]] void RaiseFileError(const std::string& name, int err);
// Error 75 saying what the file is instead (a folder, a named pipe, a socket, a device).
[[noreturn]] void RaiseNotRegular(const std::string& name, mode_t mode);
// Whether the error says the player may not do it.
bool NoPermission(int err);

}  // namespace hk
