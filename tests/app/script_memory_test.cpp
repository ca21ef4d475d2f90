// What an input script costs the real program: its memory at the peak of the run, measured on
// generated scripts, and the length of the message about a malformed one. Only an optimised
// build without sanitizers says anything about memory (tests/app/CMakeLists.txt).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

#ifdef HK_MEASURES_MEMORY

struct Peak {
  int status = -1;
  long kibibytes = 0;  // the largest resident size the run had
  std::string err;
};

// Runs the game headless on `script` in `dir` and measures its peak.
Peak RunMeasured(const fs::path& dir, const std::string& script) {
  const std::string game = test::GameUnderTest();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::execl(game.c_str(), game.c_str(), "--headless", "--play", script.c_str(), "--dump-state",
            "state.json", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Peak peak;
  int raw = 0;
  struct rusage usage {};
  ::wait4(pid, &raw, 0, &usage);
  if (WIFEXITED(raw)) peak.status = WEXITSTATUS(raw);
  peak.kibibytes = usage.ru_maxrss;
  peak.err = test::ReadFile(dir / "err.txt");
  return peak;
}

// The game ends from its menu after these polls: the rest of a script is read, never played.
constexpr char Quit[] = "idle 2\nkey up\nkey space\nidle 2\n";

// Each kind of script, some 48 MiB of it, costs less than twice its size at the peak of the
// run (the promise is 1.7 times); a valid script of 256 MiB of `key up` lines used to take
// 2.66 GB, ten times its size. A malformed line of any length is named with a few hundred
// bytes of it at most.
TEST(ScriptMemory, APlayedScriptTakesLessThanTwiceItsSize) {
  test::ScratchFolder folder(fs::temp_directory_path(), false);
  const fs::path dir = folder.path();
  test::WriteBytesTo(dir / "taxi.top", test::ShippedScores());
  test::WriteBytesTo(dir / "quit.script", Quit);
  const Peak base = RunMeasured(dir, "quit.script");
  ASSERT_EQ(base.status, 0) << base.err;

  constexpr std::size_t Size = std::size_t{48} << 20;
  const struct Kind {
    const char* name;
    std::string head, unit, tail;
    int status;
  } kinds[] = {
      {"keys and polls", Quit, "key up\nidle 1\n", "", 0},
      {"clock lines between polls", Quit, "clock 0\nidle 1\n", "", 0},
      {"runs of one key", Quit, "key up\n", "", 0},
      {"one long text line", std::string(Quit) + "text ", "ab\xC3\xA4", "\n", 0},
      {"text lines", Quit, "text a\nidle 1\n", "", 0},
      {"a malformed line of NUL bytes", "idle 1\n", std::string(4096, '\0'), "\n", 2},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    {
      std::ofstream out(dir / "big.script", std::ios::binary);
      out << k.head;
      for (std::size_t n = k.head.size(); n + k.unit.size() <= Size; n += k.unit.size()) {
        out << k.unit;
      }
      out << k.tail;
    }
    const auto bytes = static_cast<long>(fs::file_size(dir / "big.script"));
    const Peak peak = RunMeasured(dir, "big.script");
    EXPECT_EQ(peak.status, k.status) << peak.err.substr(0, 500);
    const long grown = (peak.kibibytes - base.kibibytes) * 1024;
    EXPECT_LT(grown, 2 * bytes) << "the peak grew by " << grown / (1 << 20)
                                << " MiB for a script of " << bytes / (1 << 20) << " MiB";
    EXPECT_LE(peak.err.size(), 600u) << peak.err.substr(0, 600);
  }
}

#endif

}  // namespace
}  // namespace hk
