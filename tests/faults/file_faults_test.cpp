// A high-score file that cannot be read, and a disk that fills while the new table is written:
// each ends with the error report, and leaves the working folder exactly as it was, byte for
// byte, with no temporary file behind. Driven through the high-score check itself and through
// the whole program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/game_state.hpp"
#include "platform/error_report.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

const std::string Table = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n";
// Money 0 at the program start beats the negative third entry and asks for a name.
const std::string TableWithNegative = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-1\r\n";

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Everything in a folder: for each path its kind, permission bits and bytes.
using Snapshot = std::map<std::string, std::tuple<char, unsigned, std::string>>;

Snapshot Take(const fs::path& dir) {
  Snapshot snap;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    const char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISREG(st.st_mode) ? 'f' : '?';
    std::string bytes;
    if (kind == 'f') {
      // A file without read permission is opened for the look and closed again as it was.
      const bool locked = ::access(e.path().c_str(), R_OK) != 0;
      if (locked) ::chmod(e.path().c_str(), st.st_mode | S_IRUSR);
      bytes = test::ReadFile(e.path());
      if (locked) ::chmod(e.path().c_str(), st.st_mode & 07777u);
    }
    snap[fs::relative(e.path(), dir).string()] = {kind, st.st_mode & 07777u, bytes};
  }
  return snap;
}

// How a case leaves the program: the error number of its report (0 if none) and the report.
struct Stop {
  int number = 0;
  std::string text;
};

Stop Catch(const std::function<void()>& run) {
  try {
    run();
  } catch (const ErrorReport& report) {
    return {report.number(), report.what()};
  }
  return {};
}

// Runs `run` in a child process as the user nobody and returns the error number it stopped
// with; root reads any file, so only another user can meet a file without read permission.
int NumberAsNobody(const std::function<void()>& run) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(255);
    const Stop stop = Catch(run);
    ::_exit(stop.number == 0 ? 254 : stop.number);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The kinds of taxi.top that cannot be read.
enum class Unreadable { Folder, NoReadPermission };

class Faults : public test::InScratchFolder {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir() / HighScoreFileName, fs::perms::owner_all, ec);
    InScratchFolder::TearDown();
  }

  // Makes taxi.top unreadable.
  void makeUnreadable(Unreadable how) {
    if (how == Unreadable::Folder) {
      fs::create_directory(HighScoreFileName);
      WriteBytes(fs::path(HighScoreFileName) / "inside", Table);
    } else {
      WriteBytes(HighScoreFileName, Table);
      ::chmod(HighScoreFileName, 0200);  // write only
    }
  }

  // The error number of `run` against an unreadable taxi.top. Without read permission the
  // case runs as another user when the tests run as root; it is skipped if that is not possible.
  int unreadableNumber(Unreadable how, const std::function<void()>& run, std::string* text) {
    if (how == Unreadable::NoReadPermission && ::geteuid() == 0) {
      ::chmod(dir().c_str(), 0777);
      const int number = NumberAsNobody(run);
      ::chmod(dir().c_str(), 0700);
      return number;
    }
    const Stop stop = Catch(run);
    *text = stop.text;
    return stop.number;
  }
};

// The high-score check at the start of the program, on a file it cannot read.
class UnreadableAtCheck : public Faults, public testing::WithParamInterface<int> {};

TEST_P(UnreadableAtCheck, StopsWithTheReportAndTouchesNothing) {
  const auto how = static_cast<Unreadable>(GetParam());
  makeUnreadable(how);
  const Snapshot before = Take(dir());
  std::string text;
  const int number = unreadableNumber(
      how,
      [] {
        test::TestRig rig;
        GameState g;
        rig.backend.text("Nimi\r");
        checkHighScores(g, rig.s);
      },
      &text);
  if (number == 255) GTEST_SKIP() << "cannot run as another user here";
  EXPECT_EQ(number, ErrorFileSystem) << text;
  if (!text.empty()) {
    EXPECT_NE(text.find(HighScoreFileName), std::string::npos) << text;
  }
  EXPECT_EQ(Take(dir()), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableAtCheck,
                         testing::Values(static_cast<int>(Unreadable::Folder),
                                         static_cast<int>(Unreadable::NoReadPermission)),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("Folder")
                                                  : std::string("NoReadPermission");
                         });

// The disk fills after every possible number of bytes of the new line: each time the check
// stops with "Disk full", the old file stays byte for byte and no temporary file is left. With
// room for the whole line the same entry goes through, so the cut-offs are the real ones.
TEST_F(Faults, DiskFullAtEveryByteOfTheSave) {
  const std::string after = "\"Ville\",60,\"Kaisa\",25.5,\"Uusi\",17\r\n";
  WriteBytes(HighScoreFileName, Table);
  const Snapshot before = Take(dir());
  for (long limit = 0; limit < static_cast<long>(after.size()); ++limit) {
    SCOPED_TRACE(limit);
    test::TestRig rig;
    GameState g;
    g.money = 17;
    rig.backend.text("Uusi\r");
    rig.s.file.SetWriteLimitForTesting(limit);
    const Stop stop = Catch([&] { checkHighScores(g, rig.s); });
    EXPECT_EQ(stop.number, ErrorDiskFull) << stop.text;
    EXPECT_NE(stop.text.find("Disk full"), std::string::npos) << stop.text;
    EXPECT_NE(stop.text.find(HighScoreFileName), std::string::npos) << stop.text;
    ASSERT_EQ(Take(dir()), before);
    // The name was asked for before the file was opened.
    EXPECT_TRUE(rig.backend.items.empty());
  }

  test::TestRig rig;
  GameState g;
  g.money = 17;
  rig.backend.text("Uusi\r");
  rig.s.file.SetWriteLimitForTesting(static_cast<long>(after.size()));
  EXPECT_EQ(checkHighScores(g, rig.s), ScreenId::PreMenuReset);
  EXPECT_EQ(test::ReadFile(HighScoreFileName), after);
  EXPECT_EQ(Take(dir()).size(), 1u);
}

// The whole program, played headless from an input script in the test's folder as it stands.
Stop RunProgram(const std::string& scriptText, GameState* out = nullptr, long writeLimit = -1) {
  test::PlaySetup setup;
  setup.scratch = false;
  setup.writeLimit = writeLimit;
  const test::PlayResult run = test::PlayScriptText(scriptText, setup);
  if (!run.problem.empty()) return {-1, run.problem};
  if (out) *out = run.state();
  return run.error ? Stop{run.error->number, run.error->text} : Stop{};
}

// Level 1 flown to the next level's intro (the shared end-to-end flight), then space banks the
// meter and "q" ends the game with money that beats the third entry.
std::string GameWithMoneyThenName() {
  const std::string flight =
      test::ReadFile(test::SourceDir() / "tests/e2e/scripts/flow_level_one_to_two.script");
  return flight + "\nkey space\nidle 2\ntext q\ntext Uusi\nkey enter\nidle 2\n";
}

struct ProgramCase {
  const char* name;
  int setUp;  // 0 missing, 1 folder, 2 no read permission, 3 table file, 4 table with a negative
  std::string script;
  long writeLimit;  // -1: none
  int number;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramFaults : public Faults, public testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramFaults, EndWithTheReportAndTheFolderAsItWas) {
  const ProgramCase& c = GetParam();
  switch (c.setUp) {
    case 1:
      makeUnreadable(Unreadable::Folder);
      break;
    case 2:
      makeUnreadable(Unreadable::NoReadPermission);
      break;
    case 3:
      WriteBytes(HighScoreFileName, Table);
      break;
    case 4:
      WriteBytes(HighScoreFileName, TableWithNegative);
      break;
  }
  const Snapshot before = Take(dir());

  if (c.writeLimit >= 0) {
    // Without the fault the same script reaches the save and rewrites the file.
    GameState g;
    EXPECT_EQ(RunProgram(c.script, &g).number, 0);
    EXPECT_EQ(g.highScores.entries[2].name.view(), "Uusi");
    EXPECT_NE(test::ReadFile(HighScoreFileName), std::get<2>(before.at(HighScoreFileName)));
    WriteBytes(HighScoreFileName, std::get<2>(before.at(HighScoreFileName)));
    ASSERT_EQ(Take(dir()), before);
  }

  std::string text;
  const int number = unreadableNumber(
      c.setUp == 2 ? Unreadable::NoReadPermission : Unreadable::Folder,
      [&] {
        const Stop stop = RunProgram(c.script, nullptr, c.writeLimit);
        if (stop.number != 0) throw ErrorReport(stop.number, stop.text);
      },
      &text);
  if (number == 255) GTEST_SKIP() << "cannot run as another user here";
  EXPECT_EQ(number, c.number) << text;
  EXPECT_EQ(Take(dir()), before);
}

const std::string StartAndName = "idle 3\ntext Uusi\nkey enter\nidle 3\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFaults,
    testing::Values(ProgramCase{"Missing", 0, "idle 3\n", -1, ErrorFileNotFound},
                    ProgramCase{"Folder", 1, "idle 3\n", -1, ErrorFileSystem},
                    ProgramCase{"NoReadPermission", 2, "idle 3\n", -1, ErrorFileSystem},
                    ProgramCase{"DiskFullAtOnce", 4, StartAndName, 0, ErrorDiskFull},
                    ProgramCase{"DiskFullInTheName", 4, StartAndName, 13, ErrorDiskFull},
                    ProgramCase{"DiskFullAtTheLineEnd", 4, StartAndName, 33, ErrorDiskFull},
                    ProgramCase{"DiskFullAfterAGame", 3, GameWithMoneyThenName(), 30,
                                ErrorDiskFull}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hk
