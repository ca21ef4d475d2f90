// The sequential files over either store, the working folder or memory: records written and
// read back, the wrong direction, a full disk, replacing, and the end of the program.
#include "platform/files/sequential_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/errors/error_report.hpp"
#include "platform/files/disk_files.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/sound/tunes.hpp"
#include "support/error_of.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::ErrorOf;
using test::TestRig;

// The last test expects the clock at exactly this value, so the six silent ticks count as part of
// the tune.
constexpr double Bounce = 52 * TickSeconds;  // "mb o3c22": 46 ticks of tone, 6 of silence

// The record is 24 bytes: 7 for each quoted text, 4 for 20.5, 1 for the zero, 3 commas and the
// two-byte line end. The budgets of the full disk test are chosen against these offsets.
constexpr const char* MattiTeppo = "\"Matti\",20.5,\"Teppo\",0\r\n";

// Separators and the line end are calls of their own, so leaving one out changes the bytes. The
// caller opens the file beforehand and closes it afterwards.
void WriteMattiTeppo(SequentialFile& f) {
  f.WriteString("Matti");
  f.WriteSeparator();
  f.WriteNumber(20.5);
  f.WriteSeparator();
  f.WriteString("Teppo");
  f.WriteSeparator();
  f.WriteNumber(0);
  f.EndRecord();
}

enum class Kept { OnDisk, InMemory };

// A sequential file on the store of the parameter, in a scratch folder.
class FileTest : public test::InScratchFolder, public testing::WithParamInterface<Kept> {
 protected:
  bool onDisk() const { return GetParam() == Kept::OnDisk; }
  // The two stores are different classes, so one arm is cast to the base to give the conditional a
  // common type; the result refers to the member itself, not to a copy.
  FileStore& store() { return onDisk() ? static_cast<FileStore&>(disk_) : memory_; }

  // Goes round the class under test. Binary mode keeps "\r\n" from being translated, and the
  // stream closes on return, so the bytes are there before a test opens the file.
  void Put(const std::string& name, const std::string& bytes) {
    if (!onDisk()) return memory_.Put(name, bytes);
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  // A missing file and an empty one both come back as an empty string; where the difference
  // matters, the tests also look at Entries().
  std::string Get(const std::string& name) const {
    if (!onDisk()) {
      const std::string* bytes = memory_.Find(name);
      return bytes != nullptr ? *bytes : std::string();
    }
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Joins the names in memory with those in the scratch folder whichever store is under test, so a
  // leftover working file, or a file made in the wrong store, shows up as an extra name.
  std::set<std::string> Entries() const {
    std::set<std::string> out;
    for (const auto& [name, bytes] : memory_.files()) out.insert(name);
    for (const auto& e : std::filesystem::directory_iterator(dir()))
      out.insert(e.path().filename().string());
    return out;
  }

 private:
  DiskFiles disk_;
  MemoryFiles memory_;

 protected:
  // Must stay declared after both stores: members are built in this order and destroyed in
  // reverse, so the file is given a finished store and goes before it does.
  SequentialFile file{store()};
};

INSTANTIATE_TEST_SUITE_P(Stores, FileTest, testing::Values(Kept::OnDisk, Kept::InMemory),
                         [](const testing::TestParamInfo<Kept>& info) {
                           return info.param == Kept::OnDisk ? std::string("OnDisk")
                                                             : std::string("InMemory");
                         });

TEST_P(FileTest, WritesTheRecordByteForByte) {
  file.OpenForOutput("taxi.top");
  EXPECT_TRUE(file.isOpen());
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_P(FileTest, NumbersAreWrittenWithoutBlanks) {
  file.OpenForOutput("n");
  // Whole values lose their decimal point and 0.5 loses its leading zero, giving ".5".
  for (double v : {250.0, 40.5, 0.5, -3.0, 15.0}) {
    file.WriteNumber(v);
    file.WriteSeparator();
  }
  file.WriteString("say \"hi\"");  // quotes inside are written unchanged
  file.CloseFile();
  EXPECT_EQ(Get("n"), "250,40.5,.5,-3,15,\"say \"hi\"\"");
}

TEST_P(FileTest, ReadsTheRecordBackThenReportsInputPastEnd) {
  Put("taxi.top", MattiTeppo);
  file.OpenForInput("taxi.top");
  EXPECT_EQ(file.ReadString(), "Matti");
  EXPECT_EQ(file.ReadNumber(), 20.5);
  EXPECT_EQ(file.ReadString(), "Teppo");
  EXPECT_EQ(file.ReadNumber(), 0);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }, &text), ErrorInputPastEnd);
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  // The same error again, not ErrorBadFileNumber: a read past the end leaves the file open, unlike
  // a write that fills the disk.
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);
}

TEST_P(FileTest, OnlyTheFirstMegabytesOfAHugeFileAreRead) {
  std::string bytes = "5,\"";
  bytes.append(std::size_t{6} << 20, 'z');
  bytes += "\",7";
  Put("big", bytes);
  file.OpenForInput("big");
  EXPECT_EQ(file.ReadNumber(), 5);
  // The text is cut to 255 characters and its remainder is not handed to the next read, which
  // reports the end instead.
  EXPECT_EQ(file.ReadString().size(), 255u);
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);  // the 7 lies beyond
}

TEST_P(FileTest, MissingFileNamesTheFileAndWhereItIsKept) {
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("taxi.top"); }, &text), ErrorFileNotFound);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix of
  // the message.
  EXPECT_EQ(text.rfind("Error 53: ", 0), 0u) << text;
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  const std::string where = onDisk() ? std::filesystem::current_path().string() : "in memory";
  EXPECT_NE(text.find(where), std::string::npos) << text;
  EXPECT_FALSE(file.isOpen());
}

TEST_P(FileTest, WrongDirectionOrNoFileIsReported) {
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }), ErrorBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { file.WriteSeparator(); }), ErrorBadFileNumber);
  file.OpenForOutput("w");
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorBadFileMode);
  file.CloseFile();
  // The file exists though nothing was written to it, since opening for output and closing is
  // enough to create it.
  file.OpenForInput("w");
  EXPECT_EQ(ErrorOf([&] { file.EndRecord(); }), ErrorBadFileMode);
  file.CloseFile();
  file.CloseFile();  // closing with nothing open does nothing
}

TEST_P(FileTest, OutputEmptiesALongerFile) {
  // At 502 bytes against the record's 24, any old bytes that survived would show after the new
  // line end.
  Put("taxi.top", std::string(500, 'x') + "\r\n");
  file.OpenForOutput("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_P(FileTest, ReplaceSwapsInTheNewFileAtTheClose) {
  Put("taxi.top", std::string(500, 'x'));
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  EXPECT_EQ(Get("taxi.top"), std::string(500, 'x'));  // untouched until the close
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});

  // A missing file is created the same way.
  file.OpenForReplace("new.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("new.top"), MattiTeppo);
}

// The disk fills at different points of the record: in a text, in a number, in the line end.
// A replaced file stays as it was; a fresh one keeps the bytes that fitted.
TEST_P(FileTest, AFullDiskStopsTheWrite) {
  const std::string old = "\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n";
  for (const bool replace : {true, false}) {
    // Room for 0 stops at the first quote, 4 inside "Matti", 8 just before 20.5, 9 after its first
    // digit, 12 before a comma, 21 before the zero, and 23 between the two bytes of the line end.
    for (long budget : {0L, 1L, 4L, 8L, 9L, 12L, 21L, 23L}) {
      SCOPED_TRACE((replace ? "replace, room for " : "output, room for ") + std::to_string(budget));
      Put("taxi.top", old);
      if (replace) {
        file.OpenForReplace("taxi.top");
      } else {
        file.OpenForOutput("taxi.top");
      }
      file.SetWriteLimitForTesting(budget);
      std::string text;
      EXPECT_EQ(ErrorOf([&] { WriteMattiTeppo(file); }, &text), ErrorDiskFull) << text;
      file.SetWriteLimitForTesting(-1);
      EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
      // The failed write has closed the file itself, so the next round can open it again without
      // CloseFile.
      EXPECT_FALSE(file.isOpen());
      // With room for 9, a fresh file holds "Matti" in its quotes, the comma and the 2.
      EXPECT_EQ(
          Get("taxi.top"),
          replace ? old : std::string(MattiTeppo).substr(0, static_cast<std::size_t>(budget)));
      EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
    }
  }
  // Enough room for the whole record: the replace goes through.
  file.SetWriteLimitForTesting(24);  // the record's length
  // The limit equals the record's length, so the last byte still fits; one byte less failed above.
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_P(FileTest, AbandonedReplaceLeavesNothingBehind) {
  Put("taxi.top", "old");
  {
    // A file of its own, so that its destructor runs at the end of the block, before the checks,
    // with CloseFile never called.
    SequentialFile f(store());
    f.OpenForReplace("taxi.top");
    f.WriteString("new");
  }
  EXPECT_EQ(Get("taxi.top"), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
}

// The update lock tells whether the file is there (a table gone since it was read is made
// anew), and a replace under it goes through.
TEST_P(FileTest, TheUpdateLockSaysWhetherTheFileExists) {
  // False here means only that the file is missing; the replace and the Unlock follow just as they
  // do when it exists.
  EXPECT_FALSE(file.LockForUpdate("taxi.top"));
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  file.Unlock();
  EXPECT_TRUE(file.LockForUpdate("taxi.top"));
  file.OpenForReplace("taxi.top");
  file.WriteString("again");
  file.CloseFile();
  file.Unlock();
  EXPECT_EQ(Get("taxi.top"), "\"again\"");
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
}

TEST(EndProgram, WaitsForTheTuneAndClosesTheFile) {
  TestRig rig;
  MemoryFiles memory;
  Services s(rig.backend, memory);
  s.tunes.PlayTune("mb o3c22");
  s.file.OpenForOutput("taxi.top");
  WriteMattiTeppo(s.file);
  // Nothing has closed the file or waited for the tune yet, so both results below come from this
  // call.
  s.EndProgram();
  EXPECT_FALSE(s.file.isOpen());
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(memory.Find("taxi.top"), nullptr);
  EXPECT_EQ(*memory.Find("taxi.top"), MattiTeppo);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);
  EXPECT_EQ(s.tunes.Pending(), 0u);
}

}  // namespace
}  // namespace hk
