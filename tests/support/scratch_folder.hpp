#pragma once
// A fresh folder that is the working directory while it lives; afterwards the old working
// directory comes back and the folder goes with its contents. Needs no test framework, so that
// the tools and the fuzz targets use it too.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hk::test {

// The working directory is `dir` while this lives; then the old one comes back.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

class ScratchFolder {
 public:
  // The folder is made under `base`, the system's temporary directory unless given; with
  // `enter` false it is made but not entered.
  explicit ScratchFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path(),
                         bool enter = true) {
    std::string pattern = (base / "hk-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
    if (enter) inside_.emplace(path_);
  }
  ~ScratchFolder() {
    inside_.reset();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<WorkingDirectory> inside_;
};

}  // namespace hk::test
