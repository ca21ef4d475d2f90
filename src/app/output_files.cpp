#include "app/output_files.hpp"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "inspect/frame_dumps.hpp"
#include "platform/files/output_file.hpp"
#include "platform/text/ascii.hpp"
#include "scores/high_scores.hpp"

namespace hk {

namespace {

namespace fs = std::filesystem;

// The frame of a frame dump's file name ("000042.json" is 42), 0 for any other name.
std::uint64_t FrameOfName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot != 6 || (name.substr(dot) != ".png" && name.substr(dot) != ".json")) return 0;
  std::uint64_t frame = 0;
  for (std::size_t i = 0; i < dot; ++i) {
    if (!IsAsciiDigit(name[i])) return 0;
    frame = frame * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return frame;
}

// A folder as OutputPathOf names the folder of a file in it.
std::string FolderPath(const std::string& folder) {
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  return (ec ? fs::absolute(folder, ec).lexically_normal() : real).string();
}

struct Output {
  std::string option;  // for the message: "--dump-state"
  std::string file;
};

// The frame files that are there already in the folder of --dump-frames, in the range: each
// is an output that may be a link into what the run must not write.
void AddFrameFiles(const Options& o, std::vector<Output>& outputs) {
  DIR* dir = ::opendir(o.dumpFramesFolder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::uint64_t frame = FrameOfName(entry->d_name);
    if (frame != 0 && o.dumpFrames.contains(frame)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    outputs.push_back({"--dump-frames", (fs::path(o.dumpFramesFolder) / name).string()});
  }
}

}  // namespace

bool CheckOutputFiles(const Options& o, std::string& error) {
  std::vector<Output> outputs;
  if (!o.dumpScreen.empty()) outputs.push_back({"--dump-screen", o.dumpScreen});
  if (!o.dumpState.empty()) outputs.push_back({"--dump-state", o.dumpState});
  if (!o.recordFile.empty()) outputs.push_back({"--record", o.recordFile});
  if (!o.dumpFrames.empty()) AddFrameFiles(o, outputs);
  const std::string framesFolder =
      o.dumpFrames.empty() ? std::string() : FolderPath(o.dumpFramesFolder);

  // What each file already taken stands for, and what it is.
  std::vector<std::pair<std::string, std::string>> taken;
  if (!o.playFile.empty())
    taken.emplace_back(FileIdentity(o.playFile), "the input script " + o.playFile);
  taken.emplace_back(FileIdentity(HighScoreFileName),
                     std::string("the high-score file ") + HighScoreFileName);
  for (const Output& out : outputs) {
    const std::string identity = FileIdentity(out.file);
    std::string clash;
    for (const auto& [other, what] : taken) {
      if (other == identity) {
        clash = what;
        break;
      }
    }
    // A file not there yet that is named as one of the frames to come, straight or by a link.
    if (clash.empty() && !framesFolder.empty() && identity.rfind("name ", 0) == 0) {
      const fs::path path = fs::path(OutputPathOf(out.file)).lexically_normal();
      const std::uint64_t frame = FrameOfName(path.filename().string());
      const bool itself =
          out.option == "--dump-frames" && path.filename() == fs::path(out.file).filename();
      if (frame != 0 && o.dumpFrames.contains(frame) && path.parent_path() == framesFolder &&
          !itself) {
        clash = "the file of frame " + std::to_string(frame) + " of --dump-frames";
      }
    }
    if (!clash.empty()) {
      error = out.option + " " + out.file + " would overwrite " + clash;
      return false;
    }
    taken.emplace_back(identity, "the file of " + out.option);
  }
  return true;
}

}  // namespace hk
