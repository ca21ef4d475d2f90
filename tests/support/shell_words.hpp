#pragma once
// Small helpers of the tests that run the real program through the shell.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hk::test {

// Writes `bytes` as the whole file at `p`.
inline void WriteBytesTo(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The program the command-line tests run: HK_GAME when set, else the build's own (HK_GAME_PATH,
// defined for those tests); empty when neither is there.
inline std::string GameUnderTest() {
  const char* game = std::getenv("HK_GAME");
  if (game != nullptr && *game != '\0') return game;
#ifdef HK_GAME_PATH
  return HK_GAME_PATH;
#else
  return {};
#endif
}

// `s` as one word of a POSIX shell command line, in single quotes.
inline std::string ShellQuote(const std::string& s) {
  std::string q(1, '\'');
  for (char c : s) {
    if (c == '\'') {
      q.append("'\\''");
    } else {
      q.push_back(c);
    }
  }
  q.push_back('\'');
  return q;
}

}  // namespace hk::test
