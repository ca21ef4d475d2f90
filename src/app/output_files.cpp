#include "app/output_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <system_error>

#include "practice/best_splits.hpp"
#include "scores/high_scores.hpp"

namespace hk {

namespace {

// Whether two names stand for the same file: the same file on disk, or for files not made yet
// the same path once links and dots are resolved.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

}  // namespace

bool CheckOutputFiles(const Options& o, std::string& error) {
  const struct {
    const char* option;
    const std::string& file;
  } outputs[] = {{"--dump-screen", o.dumpScreen},
                 {"--dump-state", o.dumpState},
                 {"--record", o.recordFile},
                 {"--splits", o.splitsFile}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& out = outputs[i];
    if (out.file.empty()) continue;
    std::string clash;
    if (!o.playFile.empty() && SameFile(out.file, o.playFile)) {
      clash = "the input script " + o.playFile;
    } else if (!o.ghostFile.empty() && SameFile(out.file, o.ghostFile)) {
      clash = "the ghost's input script " + o.ghostFile;
    } else if (SameFile(out.file, HighScoreFileName)) {
      clash = std::string("the high-score file ") + HighScoreFileName;
    } else if (SameFile(out.file, BestSplitsFileName)) {
      clash = std::string("the file of best splits ") + BestSplitsFileName;
    }
    for (std::size_t j = 0; clash.empty() && j < i; ++j) {
      if (!outputs[j].file.empty() && SameFile(out.file, outputs[j].file)) {
        clash = std::string("the file of ") + outputs[j].option;
      }
    }
    if (!clash.empty()) {
      error = std::string(out.option) + " " + out.file + " would overwrite " + clash;
      return false;
    }
  }
  return true;
}

}  // namespace hk
