#pragma once
// A private working folder for one fuzzing process: the high-score file is looked up in the
// working directory, so each input is run inside a fresh folder of the process's own, which is
// removed at exit. The fuzzer itself stays in the folder it was started in, where it reads its
// corpus and writes what it finds.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace hk::fuzz {

inline std::string& TempFolder() {
  static std::string folder;
  return folder;
}

inline void RemoveTempFolder() {
  const std::string& folder = TempFolder();
  if (folder.empty()) return;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(folder.c_str());
}

// Creates the folder, in memory-backed /dev/shm when there is one, so that file syncs cost
// nothing.
inline void MakeTempFolder() {
  std::string base = "/dev/shm";
  if (::access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/hk-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("cannot make the fuzzing folder");
    std::abort();
  }
  TempFolder() = pattern;
  std::atexit(RemoveTempFolder);
}

// Runs in the temporary folder while it lives, and returns to the starting folder.
class InTempFolder {
 public:
  InTempFolder() : home_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (home_ < 0 || ::chdir(TempFolder().c_str()) != 0) {
      std::perror("cannot enter the fuzzing folder");
      std::abort();
    }
  }
  ~InTempFolder() {
    if (::fchdir(home_) != 0) {
      std::perror("cannot return from the fuzzing folder");
      std::abort();
    }
    ::close(home_);
  }
  InTempFolder(const InTempFolder&) = delete;
  InTempFolder& operator=(const InTempFolder&) = delete;

 private:
  int home_;
};

}  // namespace hk::fuzz
