// A high-score file that cannot be read, and a disk that fills while the new table is written:
// each ends with the error report, and leaves the working folder exactly as it was, byte for
// byte, with no temporary file behind. Driven through the high-score check itself and through
// the whole program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/keys/keys.hpp"
#include "platform/services.hpp"
#include "scores/high_scores.hpp"
#include "support/error_of.hpp"
#include "support/headless_play.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/test_backend.hpp"
#include "support/whole_table.hpp"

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
    // Lexically: a link is listed under its own name, not its target's.
    snap[e.path().lexically_relative(dir).string()] = {kind, st.st_mode & 07777u, bytes};
  }
  return snap;
}

// How a case leaves the program: the error number of its report (0 if none) and the report.
struct Stop {
  int number = 0;
  std::string text;
};

Stop Catch(const std::function<void()>& run) {
  Stop stop;
  stop.number = test::ErrorOf(run, &stop.text);
  return stop.number < 0 ? Stop{} : stop;
}

// Runs `run` in a child process, as the user nobody when asked, and returns how it stopped
// (number 254: no report); root reads any file, so only another user can meet a file without
// read permission. A child that hangs is ended after a few seconds: number -1.
Stop StopInChild(const std::function<void()>& run, bool asNobody) {
  int report[2];
  if (::pipe(report) != 0) return {-2, "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::alarm(5);
    if (asNobody && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(255);
    const Stop stop = Catch(run);
    if (::write(report[1], stop.text.data(), stop.text.size()) < 0) ::_exit(253);
    ::_exit(stop.number == 0 ? 254 : stop.number);
  }
  ::close(report[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

int NumberAsNobody(const std::function<void()>& run) {
  return StopInChild(run, true).number;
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

// ---------------------------------------------------------------------------------------------
// Odd files, links, permissions, copies that save at once or are killed while saving.

std::set<std::string> Names(const Snapshot& snap) {
  std::set<std::string> names;
  for (const auto& [name, entry] : snap) names.insert(name);
  return names;
}

// Where the high-score check and the whole program meet taxi.top.
enum class Through { Check, Program };
constexpr Through BothWays[] = {Through::Check, Through::Program};

const char* Way(Through way) {
  return way == Through::Check ? "the check" : "the program";
}

// Money 17 beats the third entry of Table; the program start beats that of TableWithNegative.
Stop SaveUusi(Through way) {
  if (way == Through::Program) return RunProgram(StartAndName);
  test::TestRig rig;
  GameState g;
  g.money = 17;
  rig.backend.text("Uusi\r");
  return Catch([&] { checkHighScores(g, rig.s); });
}
const std::string TableForCheck = "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n";
const std::string AfterCheck = "\"Ville\",60,\"Kaisa\",25.5,\"Uusi\",17\r\n";
const std::string AfterProgram = "\"Ville\",60,\"Kaisa\",25.5,\"Uusi\",0\r\n";
const std::string& TableFor(Through way) {
  return way == Through::Check ? TableForCheck : TableWithNegative;
}
const std::string& AfterSave(Through way) {
  return way == Through::Check ? AfterCheck : AfterProgram;
}

// A name read from a file in an odd form is written back without its quotes: the file then
// reads back as the same three entries.
TEST_F(Faults, NamesFromAnyFileAreWrittenBackWithoutQuotes) {
  const struct {
    const char* name;
    std::string file, first;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-1",
       "\xEF\xBB\xBFVille"},
      {"tab before the name", "\t\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-1\r\n", "Ville"},
      {"quotes in a bare name", "x\"y\",60,\"Kaisa\",25.5,\"Pekka\",-1\r\n", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(HighScoreFileName, c.file);
    GameState g;
    EXPECT_EQ(RunProgram(StartAndName, &g).number, 0);
    EXPECT_EQ(test::ReadFile(HighScoreFileName),
              "\"" + c.first + "\",60,\"Kaisa\",25.5,\"Uusi\",0\r\n");
    EXPECT_EQ(g.highScores.entries[0].name.view(), c.first);
    EXPECT_EQ(g.highScores.entries[1].score, 25.5f);
  }
  // The writer itself: quotes and byte 26 never reach the file.
  HighScoreTable table;
  table.entries[0].name = std::string_view("a\"b");
  table.entries[1].name = std::string_view(
      "\x1a"
      "c");
  table.entries[2].name = std::string_view("\"\"");
  SequentialFile file;
  saveHighScores(table, file);
  EXPECT_EQ(test::ReadFile(HighScoreFileName), "\"ab\",0,\"c\",0,\"\",0\r\n");
}

// A taxi.top that is no regular file is reported at once, by the check and by the program,
// and the folder stays as it was. A named pipe with no writer used to hold the game for good.
TEST_F(Faults, ATableThatIsNoRegularFileIsReportedAtOnce) {
  enum Kind { Pipe, Socket, Device, Folder };
  const char* kindNames[] = {"named pipe", "socket", "device", "folder"};
  for (const Kind kind : {Pipe, Socket, Device, Folder}) {
    SCOPED_TRACE(kindNames[kind]);
    fs::remove_all(HighScoreFileName);
    if (kind == Pipe) {
      ASSERT_EQ(::mkfifo(HighScoreFileName, 0644), 0);
    }
    if (kind == Device) fs::create_symlink("/dev/null", HighScoreFileName);
    if (kind == Folder) fs::create_directory(HighScoreFileName);
    if (kind == Socket) {
      const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, HighScoreFileName);
      ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      ::close(sock);
    }
    const Snapshot before = Take(dir());
    for (const Through way : BothWays) {
      SCOPED_TRACE(Way(way));
      const Stop stop = StopInChild(
          [&] {
            const Stop inner = SaveUusi(way);
            if (inner.number != 0) throw ErrorReport(inner.number, inner.text);
          },
          false);
      EXPECT_EQ(stop.number, ErrorFileSystem) << stop.text;
      const std::string where = std::string(HighScoreFileName) + " (in " + dir().string() + ")";
      EXPECT_NE(stop.text.find(where), std::string::npos) << stop.text;
      EXPECT_NE(stop.text.find("not a regular file"), std::string::npos) << stop.text;
      EXPECT_EQ(Take(dir()), before);
    }
  }
}

// A linked taxi.top: the link's target is replaced in its own folder, the link stays.
TEST_F(Faults, ALinkedTableIsUpdatedThroughItsLink) {
  fs::create_directory("shared");
  for (const std::string& target :
       {std::string("shared/real.top"), (dir() / "shared/real.top").string()}) {
    for (const Through way : BothWays) {
      SCOPED_TRACE(target + " through " + Way(way));
      fs::remove(HighScoreFileName);
      WriteBytes("shared/real.top", TableFor(way));
      fs::create_symlink(target, HighScoreFileName);
      EXPECT_EQ(SaveUusi(way).number, 0);
      ASSERT_TRUE(fs::is_symlink(HighScoreFileName));
      EXPECT_EQ(fs::read_symlink(HighScoreFileName).string(), target);
      EXPECT_EQ(test::ReadFile("shared/real.top"), AfterSave(way));
      EXPECT_EQ(Names(Take(dir())),
                (std::set<std::string>{HighScoreFileName, "shared", "shared/real.top"}));
    }
  }
}

// File and folder permissions, met by another user than the owner (nobody, when the tests run
// as root): a file that may not be written is left alone with a report naming taxi.top; one
// that may be written is rewritten in place where it cannot be replaced, keeping its owner.
TEST_F(Faults, PermissionsAreHonoured) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    unsigned fileMode, folderMode;
    bool saves;
    bool needsAnotherUser;
  } cases[] = {
      {"file not writable", 0444, 0777, false, false},
      {"file of another user", 0666, 0777, true, true},
      {"folder not writable", 0666, 0555, true, false},
      {"neither writable", 0444, 0555, false, false},
  };
  for (const auto& c : cases) {
    if (c.needsAnotherUser && !root) continue;
    for (const Through way : BothWays) {
      SCOPED_TRACE(std::string(c.name) + " through " + Way(way));
      ::chmod(dir().c_str(), 0700);
      fs::remove(HighScoreFileName);
      WriteBytes(HighScoreFileName, TableFor(way));
      ::chmod(HighScoreFileName, c.fileMode);
      struct stat old {};
      ::stat(HighScoreFileName, &old);
      ::chmod(dir().c_str(), c.folderMode);
      const Snapshot before = Take(dir());
      const Stop stop = StopInChild(
          [&] {
            const Stop inner = SaveUusi(way);
            if (inner.number != 0) throw ErrorReport(inner.number, inner.text);
          },
          root);
      ::chmod(dir().c_str(), 0700);
      ASSERT_NE(stop.number, 255) << "cannot run as another user";
      struct stat now {};
      ::stat(HighScoreFileName, &now);
      EXPECT_EQ(now.st_uid, old.st_uid);
      EXPECT_EQ(now.st_mode, old.st_mode);
      if (c.saves) {
        EXPECT_EQ(stop.number, 254) << stop.text;
        EXPECT_EQ(test::ReadFile(HighScoreFileName), AfterSave(way));
        EXPECT_EQ(Names(Take(dir())), std::set<std::string>{HighScoreFileName});
      } else {
        EXPECT_EQ(stop.number, ErrorFileSystem) << stop.text;
        const std::string where = std::string(HighScoreFileName) + " (in " + dir().string() + ")";
        EXPECT_NE(stop.text.find(where), std::string::npos) << stop.text;
        EXPECT_EQ(stop.text.find(".tmp"), std::string::npos) << stop.text;
        ::chmod(dir().c_str(), c.folderMode);
        EXPECT_EQ(Take(dir()), before);
        ::chmod(dir().c_str(), 0700);
      }
    }
  }
}

// Copies of the game killed (kill -9) at random moments while they save, one after another:
// taxi.top is a whole table every time, at most one temporary file and one lock file are ever
// left, and the next normal save clears them away.
TEST_F(Faults, CopiesKilledWhileSavingLeaveAWholeTable) {
  WriteBytes(HighScoreFileName, Table);
  std::mt19937 random(20261224);
  const std::set<std::string> allowed{HighScoreFileName, "taxi.top.tmp", "taxi.top.lock"};
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int k = 1;; ++k) {
        test::TestRig rig;
        GameState g;
        g.money = static_cast<float>(round * 100000 + k);
        rig.backend.text("K\r");
        Catch([&] { checkHighScores(g, rig.s); });
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(test::IsWholeTable(test::ReadFile(HighScoreFileName)))
        << test::ReadFile(HighScoreFileName);
    for (const std::string& name : Names(Take(dir()))) {
      ASSERT_TRUE(allowed.count(name)) << "round " << round << " left " << name;
    }
  }
  test::TestRig rig;
  GameState g;
  g.money = 1e7f;
  rig.backend.text("Viimeinen\r");
  EXPECT_EQ(checkHighScores(g, rig.s), ScreenId::PreMenuReset);
  EXPECT_EQ(g.highScores.entries[0].name.view(), "Viimeinen");
  EXPECT_TRUE(test::IsWholeTable(test::ReadFile(HighScoreFileName)));
  EXPECT_EQ(Names(Take(dir())), std::set<std::string>{HighScoreFileName});
}

// A headless backend that reports at its first Enter key and then waits for a gate to open:
// copies of the game so stand at the name entry together, each with the table read before.
class GatedBackend : public HeadlessBackend {
 public:
  GatedBackend(Script script, int ready, int gate)
      : HeadlessBackend(std::move(script)), ready_(ready), gate_(gate) {}
  InputItem pollInput() override {
    const InputItem item = HeadlessBackend::pollInput();
    if (!passed_ && item.kind == InputItem::Key && item.character == KeyEnter) {
      passed_ = true;
      char byte = 'r';
      if (::write(ready_, &byte, 1) != 1 || ::read(gate_, &byte, 1) < 0) ::_exit(252);
    }
    return item;
  }

 private:
  int ready_, gate_;
  bool passed_ = false;
};

// Three copies save at once, each having read the table before the others saved: every entry
// that still ranks against the table as the others left it is kept.
TEST_F(Faults, CopiesSavingAtOnceKeepEveryEntryThatRanks) {
  for (const Through way : BothWays) {
    SCOPED_TRACE(Way(way));
    WriteBytes(HighScoreFileName, "\"A\",60,\"B\",-2,\"C\",-3\r\n");
    int ready[2], gate[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> copies;
    for (int k = 0; k < 3; ++k) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::alarm(10);
        ::close(gate[1]);
        Script script;
        std::string error;
        ParseScript("idle 3\ntext Copy" + std::to_string(k) + "\nkey enter\nidle 3\n", script,
                    error);
        GatedBackend backend(std::move(script), ready[1], gate[0]);
        if (way == Through::Program) {
          test::PlaySetup here;
          here.scratch = false;
          const test::PlayResult run =
              test::PlayProgram(backend, std::make_unique<GameState>(), here);
          ::_exit(run.error ? 1 : 0);
        }
        auto services = std::make_unique<Services>(backend);
        auto g = std::make_unique<GameState>();
        const Stop stop = Catch([&] { checkHighScores(*g, *services); });
        ::_exit(stop.number == 0 ? 0 : 1);
      }
      copies.push_back(pid);
    }
    ::close(gate[0]);
    ::close(ready[1]);
    char byte;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(gate[1]);  // all three at the name entry: now they save together
    ::close(ready[0]);
    for (const pid_t pid : copies) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    GameState g;
    SequentialFile file;
    loadHighScores(g, file);
    const auto& e = g.highScores.entries;
    EXPECT_EQ(e[0].name.view(), "A");
    EXPECT_EQ(e[1].name.view().substr(0, 4), "Copy");
    EXPECT_EQ(e[2].name.view().substr(0, 4), "Copy");
    EXPECT_NE(e[1].name.view(), e[2].name.view());
    EXPECT_EQ(e[1].score, 0.0f);
    EXPECT_EQ(e[2].score, 0.0f);
    EXPECT_EQ(Names(Take(dir())), std::set<std::string>{HighScoreFileName});
  }
}

}  // namespace
}  // namespace hk
