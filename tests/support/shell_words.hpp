#pragma once
// Small helpers of the tests that run the real program through the shell.
#include <filesystem>
#include <fstream>
#include <string>

namespace hk::test {

// Writes `bytes` as the whole file at `p`.
inline void WriteBytesTo(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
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
