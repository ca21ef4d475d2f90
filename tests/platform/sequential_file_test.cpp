// The sequential files: writing and reading fields, the safe replace, and the failures.
#include "platform/files/sequential_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/errors/error_report.hpp"
#include "platform/sound/tunes.hpp"
#include "support/error_of.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::ErrorOf;
using test::TestRig;

constexpr double Bounce = 52 * TickSeconds;  // "mb o3c22": 46 ticks of tone, 6 of silence

class FileTest : public test::InScratchFolder {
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
  static void WriteMattiTeppo(SequentialFile& f) {
    f.WriteString("Matti");
    f.WriteSeparator();
    f.WriteNumber(20.5);
    f.WriteSeparator();
    f.WriteString("Teppo");
    f.WriteSeparator();
    f.WriteNumber(0);
    f.EndRecord();
  }

  SequentialFile file;
};

constexpr const char* MattiTeppo = "\"Matti\",20.5,\"Teppo\",0\r\n";

TEST_F(FileTest, WritesTheRecordByteForByte) {
  file.OpenForOutput("taxi.top");
  EXPECT_TRUE(file.isOpen());
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, NumbersAreWrittenWithoutBlanks) {
  file.OpenForOutput("n");
  for (double v : {250.0, 40.5, 0.5, -3.0, 15.0}) {
    file.WriteNumber(v);
    file.WriteSeparator();
  }
  file.WriteString("say \"hi\"");  // quotes inside are written unchanged
  file.CloseFile();
  EXPECT_EQ(Get("n"), "250,40.5,.5,-3,15,\"say \"hi\"\"");
}

TEST_F(FileTest, ReadsTheRecordBackThenReportsInputPastEnd) {
  Put("taxi.top", MattiTeppo);
  file.OpenForInput("taxi.top");
  EXPECT_EQ(file.ReadString(), "Matti");
  EXPECT_EQ(file.ReadNumber(), 20.5);
  EXPECT_EQ(file.ReadString(), "Teppo");
  EXPECT_EQ(file.ReadNumber(), 0);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }, &text), ErrorInputPastEnd);
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);
}

// One read of a reading script: a text field, a number field, or the input-past-end report.
struct Read {
  char kind;  // 'S', 'N' or 'E'
  std::string text;
  double number = 0;
};
Read S(std::string t) {
  return {'S', std::move(t)};
}
Read N(double v) {
  return {'N', "", v};
}
const Read End{'E', ""};

TEST_F(FileTest, ReadingRules) {
  const struct {
    std::string bytes;
    std::vector<Read> reads;
  } cases[] = {
      {"\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n",
       {S("Eka"), N(250), S("Toka"), N(40.5), S("Kolmas"), N(15), End}},
      {"   \"Matti\",  20.5", {S("Matti"), N(20.5), End}},
      {"Matti Virtanen  ,5", {S("Matti Virtanen  "), N(5), End}},
      {"\"a,b\",1", {S("a,b"), N(1)}},
      {"a\tb\nc,2", {S("abc"), N(2)}},
      {"\"x\" \t\n,\"y\"", {S("x"), S("y"), End}},
      {"\"ab\" x,1", {S("ab"), S("x"), N(1)}},
      {"\"open", {S("open"), End}},
      {"\"x\"\x1a\"y\"", {S("x"), End}},
      {"\x1a", {End}},
      {"", {End}},
      {"   ", {End}},
      {"\r\n\r\n5", {S(""), S(""), N(5), End}},
      {",,7", {S(""), N(0), N(7)}},
      {"12abc,.5,-1.5E2,2D1,+3,,x,-,.",
       {N(12), N(.5), N(-150), N(20), N(3), N(0), N(0), N(0), N(0), End}},
      {"1e,1.2.3,1e+,4d-1,007,-.25e1", {N(1), N(1.2), N(1), N(0.4), N(7), N(-2.5), End}},
      {"1 2\r\n3", {N(1), N(2), N(3), End}},
      {"1\t2\n3,4", {N(123), N(4)}},
      {"1e99999,-1e99999,1e-99999", {N(FLT_MAX), N(-FLT_MAX), N(0)}},
      {"0.1000000000000000000000000000000000000000000000000001", {N(0.1)}},
      {"12345678901234567890123456789012345678901234567890e-20", {N(1.2345678901234568e29)}},
      // Only blanks are skipped before a field: after a stray line feed the quotes are text.
      {"\"Eka\"\r\"Toka\"\r\n\n\"Kolmas\"", {S("Eka"), S("Toka"), S("\"Kolmas\""), End}},
      {"\"x\"\r\"y\"", {S("x"), S("y")}},
      {"\"K\x84\x94\",1", {S("K\x84\x94"), N(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Put("f", c.bytes);
    file.OpenForInput("f");
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      const Read& r = c.reads[i];
      SCOPED_TRACE("read " + std::to_string(i));
      if (r.kind == 'S') {
        EXPECT_EQ(file.ReadString().view(), r.text);
      } else if (r.kind == 'N') {
        EXPECT_DOUBLE_EQ(file.ReadNumber(), r.number);
      } else {
        EXPECT_EQ(ErrorOf([&] { file.ReadString(); }), ErrorInputPastEnd);
      }
    }
    file.CloseFile();
  }
}

TEST_F(FileTest, LongTextsAreCutAndTheFieldStillEnds) {
  Put("f", "\"" + std::string(300, 'q') + "\"," + std::string(400, 'r') + ",9");
  file.OpenForInput("f");
  EXPECT_EQ(file.ReadString().view(), std::string(255, 'q'));
  EXPECT_EQ(file.ReadString().view(), std::string(255, 'r'));
  EXPECT_EQ(file.ReadNumber(), 9);
}

TEST_F(FileTest, OnlyTheFirstMegabytesOfAHugeFileAreRead) {
  std::string bytes = "5,\"";
  bytes.append(std::size_t{6} << 20, 'z');
  bytes += "\",7";
  Put("big", bytes);
  file.OpenForInput("big");
  EXPECT_EQ(file.ReadNumber(), 5);
  EXPECT_EQ(file.ReadString().size(), 255u);
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);  // the 7 lies beyond
}

TEST_F(FileTest, AnyBytesReadToTheEnd) {
  // Every read takes at least one byte, so arbitrary data ends in the input-past-end report.
  std::uint32_t s = 1;
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    const int length = 1 + round * 7;
    for (int i = 0; i < length; ++i) {
      s = s * 134775813u + 1u;
      const char pick[] = {' ', ',', '\r', '\n', '\t', '"', '\x1a', 'e', 'D', '.', '-', '+', '5'};
      bytes += (s >> 28) < 13 ? pick[s >> 28] : static_cast<char>(s >> 16);
    }
    Put("fuzz", bytes);
    file.OpenForInput("fuzz");
    int reads = 0;
    int err = -1;
    while (err == -1 && reads <= length + 1) {
      err = ErrorOf([&] {
        if (reads++ % 2 == 0)
          file.ReadString();
        else
          file.ReadNumber();
      });
    }
    EXPECT_EQ(err, ErrorInputPastEnd) << testing::PrintToString(bytes);
    file.CloseFile();
  }
}

TEST_F(FileTest, MissingFileNamesTheFileAndItsFolder) {
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("taxi.top"); }, &text), ErrorFileNotFound);
  EXPECT_EQ(text.rfind("Error 53: ", 0), 0u) << text;
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  EXPECT_NE(text.find(std::filesystem::current_path().string()), std::string::npos) << text;
  EXPECT_FALSE(file.isOpen());
}

TEST_F(FileTest, OtherOpenFailuresCarryTheSystemText) {
  std::filesystem::create_directory("folder");
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("folder"); }, &text), ErrorFileSystem);
  EXPECT_NE(text.find("folder"), std::string::npos) << text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("folder"); }), ErrorFileSystem);
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("no-such-folder/taxi.top"); }), ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
}

TEST_F(FileTest, WrongDirectionOrNoFileIsReported) {
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }), ErrorBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { file.WriteSeparator(); }), ErrorBadFileNumber);
  file.OpenForOutput("w");
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorBadFileMode);
  file.CloseFile();
  file.OpenForInput("w");
  EXPECT_EQ(ErrorOf([&] { file.EndRecord(); }), ErrorBadFileMode);
  file.CloseFile();
  file.CloseFile();  // closing with nothing open does nothing
}

TEST_F(FileTest, OutputEmptiesALongerFile) {
  Put("taxi.top", std::string(500, 'x') + "\r\n");
  file.OpenForOutput("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, ReplaceSwapsInTheNewFileWithItsPermissions) {
  Put("taxi.top", std::string(500, 'x'));
  ::chmod("taxi.top", 0640);
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  EXPECT_EQ(Get("taxi.top"), std::string(500, 'x'));  // untouched until the close
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  struct stat st {};
  ASSERT_EQ(::stat("taxi.top", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A missing file is created the same way.
  file.OpenForReplace("new.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("new.top"), MattiTeppo);
}

TEST_F(FileTest, FailedReplaceLeavesTheOldFileByteForByte) {
  const std::string old = "\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n";
  // The disk fills at different points of the record: in a text, in a number, in the line end.
  for (long budget : {0L, 1L, 4L, 8L, 9L, 12L, 21L, 23L}) {
    SCOPED_TRACE(budget);
    Put("taxi.top", old);
    file.OpenForReplace("taxi.top");
    file.SetWriteLimitForTesting(budget);
    std::string text;
    EXPECT_EQ(ErrorOf([&] { WriteMattiTeppo(file); }, &text), ErrorDiskFull) << text;
    file.SetWriteLimitForTesting(-1);
    EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(Get("taxi.top"), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  }
  // Enough room for the whole record: the replace goes through.
  file.SetWriteLimitForTesting(24);  // the record's length
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, ReplaceThatCannotBeRenamedRemovesItsTemporaryFile) {
  std::filesystem::create_directory("taxi.top");
  Put("taxi.top/keep", "k");
  // A folder in the way is reported as soon as the replacement is opened.
  EXPECT_EQ(ErrorOf([&] {
              file.OpenForReplace("taxi.top");
              WriteMattiTeppo(file);
              file.CloseFile();
            }),
            ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  EXPECT_EQ(Get("taxi.top/keep"), "k");
}

// Temporary files of copies that were killed while saving: the fixed one is reused, and those
// that earlier versions named after their process go once the process no longer runs.
TEST_F(FileTest, ReplaceClearsTemporaryFilesOfDeadCopies) {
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
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), kept);
}

TEST_F(FileTest, AbandonedReplaceLeavesNothingBehind) {
  Put("taxi.top", "old");
  {
    SequentialFile f;
    f.OpenForReplace("taxi.top");
    f.WriteString("new");
  }
  EXPECT_EQ(Get("taxi.top"), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
}

TEST_F(FileTest, EndProgramWaitsForTheTuneAndClosesTheFile) {
  TestRig rig;
  rig.s.tunes.PlayTune("mb o3c22");
  rig.s.file.OpenForOutput("taxi.top");
  WriteMattiTeppo(rig.s.file);
  rig.s.EndProgram();
  EXPECT_FALSE(rig.s.file.isOpen());
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);
}

}  // namespace
}  // namespace hk
