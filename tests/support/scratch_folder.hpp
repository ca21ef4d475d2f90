#pragma once
// A fresh folder under the system's temporary directory that is the working directory while it
// lives; afterwards the old working directory comes back and the folder goes with its contents.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace hk::test {

class ScratchFolder {
 public:
  ScratchFolder() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hk-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_, path_;
};

// Each test in its own scratch folder.
class InScratchFolder : public testing::Test {
 protected:
  void SetUp() override { folder_.emplace(); }
  void TearDown() override { folder_.reset(); }
  const std::filesystem::path& dir() const { return folder_->path(); }

 private:
  std::optional<ScratchFolder> folder_;
};

}  // namespace hk::test
