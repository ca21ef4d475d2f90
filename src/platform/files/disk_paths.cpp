/*
 * Splits names at their last slash and resolves links. The folder in a report is put together from
 * the name and the working folder as text, so a file that does not exist can still be named.
 */
#include "platform/files/disk_paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace hk {

namespace {

std::string WorkingDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  return "the working directory";
}

// The folder in which a file name is looked up.
std::string FolderOf(const std::string& name) {
  // From /games, "data/a.top" gives "/games/data", "a.top" gives "/games" and "/a.top" gives "/".
  const std::size_t slash = name.rfind('/');
  if (!name.empty() && name[0] == '/') return slash == 0 ? "/" : name.substr(0, slash);
  std::string folder = WorkingDirectory();
  if (slash != std::string::npos) {
    folder += '/';
    folder.append(name, 0, slash);
  }
  return folder;
}

}  // namespace

std::string WhereOnDisk(const std::string& name) {
  return name + " (in " + FolderOf(name) + ")";
}

std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string LinkTarget(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
  char* resolved = ::realpath(name.c_str(), nullptr);
  // A link whose target is missing cannot be resolved and keeps its own name.
  if (resolved == nullptr) return name;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace hk
