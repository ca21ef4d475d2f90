#pragma once
// A test fixture that runs each test in its own scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/scratch_folder.hpp"

namespace hk::test {

class InScratchFolder : public testing::Test {
 protected:
  void SetUp() override { folder_.emplace(); }
  void TearDown() override { folder_.reset(); }
  const std::filesystem::path& dir() const { return folder_->path(); }

 private:
  std::optional<ScratchFolder> folder_;
};

}  // namespace hk::test
