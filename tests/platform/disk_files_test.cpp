// The files of the working folder: open failures, replacing with the old file's permissions or
// through a folder in the way, the temporary files of dead copies, and the update lock's file.
#include "platform/files/disk_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/errors/error_report.hpp"
#include "platform/files/sequential_file.hpp"
#include "support/error_of.hpp"
#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

using test::ErrorOf;

constexpr const char* MattiTeppo = "\"Matti\",20.5,\"Teppo\",0\r\n";

class DiskFileTest : public test::InScratchFolder {
 protected:
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Entries() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir()))
      out.insert(e.path().filename().string());
    return out;
  }
  void WriteMattiTeppo() {
    file.WriteString("Matti");
    file.WriteSeparator();
    file.WriteNumber(20.5);
    file.WriteSeparator();
    file.WriteString("Teppo");
    file.WriteSeparator();
    file.WriteNumber(0);
    file.EndRecord();
  }

  SequentialFile file;  // on the working folder
};

TEST_F(DiskFileTest, OtherOpenFailuresCarryTheSystemText) {
  std::filesystem::create_directory("folder");
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("folder"); }, &text), ErrorFileSystem);
  EXPECT_NE(text.find("folder"), std::string::npos) << text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("folder"); }), ErrorFileSystem);
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("no-such-folder/taxi.top"); }), ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
}

TEST_F(DiskFileTest, ReplaceKeepsTheOldFilesPermissions) {
  Put("taxi.top", std::string(500, 'x'));
  ::chmod("taxi.top", 0640);
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo();
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  struct stat st {};
  ASSERT_EQ(::stat("taxi.top", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DiskFileTest, ReplaceThatCannotBeRenamedRemovesItsTemporaryFile) {
  std::filesystem::create_directory("taxi.top");
  Put("taxi.top/keep", "k");
  // A folder in the way is reported as soon as the replacement is opened.
  EXPECT_EQ(ErrorOf([&] {
              file.OpenForReplace("taxi.top");
              WriteMattiTeppo();
              file.CloseFile();
            }),
            ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  EXPECT_EQ(Get("taxi.top/keep"), "k");
}

// Temporary files of copies that were killed while saving: the fixed one is reused, and those
// that earlier versions named after their process go once the process no longer runs.
TEST_F(DiskFileTest, ReplaceClearsTemporaryFilesOfDeadCopies) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadTemp = "taxi.top.tmp" + std::to_string(dead);
  const std::string liveTemp = "taxi.top.tmp" + std::to_string(::getpid()) + "-0";
  const std::set<std::string> kept{"taxi.top", liveTemp, "taxi.top.tmpx-1",
                                   "other.tmp" + std::to_string(dead) + "-0"};
  for (const std::string& name : kept) Put(name, "old");
  for (const std::string& name : {deadTemp + "-0", deadTemp + "-12", std::string("taxi.top.tmp")}) {
    Put(name, "\"Whole\",1,\"new\",2,\"table\",3\r\n");
  }
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo();
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), kept);
}

// A replace takes the lock file for itself and lets it go when it ends, however it ends; a lock
// the caller took is kept until the caller lets it go.
TEST_F(DiskFileTest, AReplaceKeepsTheLockItWasGivenAndDropsItsOwn) {
  const std::set<std::string> alone{"taxi.top"}, locked{"taxi.top", "taxi.top.lock"};
  Put("taxi.top", "old");
  file.OpenForReplace("taxi.top");
  EXPECT_EQ(Entries(), (std::set<std::string>{"taxi.top", "taxi.top.lock", "taxi.top.tmp"}));
  WriteMattiTeppo();
  file.CloseFile();
  EXPECT_EQ(Entries(), alone);

  file.SetWriteLimitForTesting(3);
  file.OpenForReplace("taxi.top");
  EXPECT_EQ(ErrorOf([&] { WriteMattiTeppo(); }), ErrorDiskFull);
  EXPECT_EQ(Entries(), alone);
  file.SetWriteLimitForTesting(-1);

  EXPECT_TRUE(file.LockForUpdate("taxi.top"));
  for (const long limit : {-1L, 3L}) {
    SCOPED_TRACE(limit);
    file.SetWriteLimitForTesting(limit);
    file.OpenForReplace("taxi.top");
    ErrorOf([&] {
      WriteMattiTeppo();
      file.CloseFile();
    });
    EXPECT_EQ(Entries(), locked);
  }
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  file.Unlock();
  EXPECT_EQ(Entries(), alone);
}

}  // namespace
}  // namespace hk
