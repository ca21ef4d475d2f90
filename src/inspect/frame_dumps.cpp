#include "inspect/frame_dumps.hpp"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "input/key_names.hpp"
#include "inspect/dumps.hpp"
#include "platform/text/printable_text.hpp"

namespace hk {

namespace {

// FOLDER/NNNNNN.EXT
std::string FramePath(const std::string& folder, int frame, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.%s", frame, ext);
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string InputText(const InputItem& input) {
  if (input.kind != InputItem::Key) return "idle";
  if (const char* name = ScriptKeyName(input)) return std::string("key ") + name;
  return std::string("text ") + static_cast<char>(input.character);
}

std::string FrameFields(int frame, const InputItem& input, const ProbeLog& probes) {
  std::string out = "  \"frame\": " + std::to_string(frame) + ",\n  \"key\": ";
  AppendJsonString(out, InputText(input));
  out += ",\n  \"probes\": [";
  bool first = true;
  for (const Probe& p : probes.probes()) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += "{\"x\": " + std::to_string(p.x) + ", \"y\": " + std::to_string(p.y) +
           ", \"colour\": " + std::to_string(p.colour) + R"(, "rule": ")" + ProbeRuleName(p.rule) +
           "\"}";
  }
  out += first ? "]" : "\n  ]";
  out += ",\n  \"probesDropped\": " + std::to_string(probes.dropped());
  return out;
}

void FrameDumpBackend::watch(const GameState& g, Services& s, const ScreenId& running) {
  g_ = &g;
  screen_ = &s.screen;
  running_ = &running;
  s.screen.SetProbeLog(&probes_);
}

InputItem FrameDumpBackend::pollInput() {
  // Asking for the next poll ends the frame of the last one.
  if (!frameEnded_) endFrame(*running_);
  const InputItem item = inner().pollInput();
  if (item.kind == InputItem::End) return item;
  ++polls_;
  lastInput_ = item;
  frameEnded_ = false;
  return item;
}

void FrameDumpBackend::finish(ScreenId waiting) {
  if (!frameEnded_) endFrame(waiting);
}

void FrameDumpBackend::endFrame(ScreenId waiting) {
  frameEnded_ = true;
  if (range_.contains(polls_) && failedPath_.empty()) {
    const std::string png = FramePath(folder_, polls_, "png");
    const std::string json = FramePath(folder_, polls_, "json");
    if (!WriteScreenPng(*screen_, png)) {
      failedPath_ = png;
    } else if (!WriteStateJson(*g_, waiting, json, FrameFields(polls_, lastInput_, probes_))) {
      failedPath_ = json;
    } else {
      ++written_;
    }
  }
  probes_.clear();
}

bool MakeFrameFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::cerr << "holvikiituri: cannot make the folder " << PrintableText(folder) << "\n";
  return false;
}

bool ReportFrameDumps(const FrameDumpBackend& frames, FrameRange range) {
  if (!frames.failedPath().empty()) {
    std::cerr << "holvikiituri: cannot write " << PrintableText(frames.failedPath()) << "\n";
    return false;
  }
  const int polls = frames.polls();
  if (polls < range.first) {
    std::cerr << "holvikiituri: the run ends after frame " << polls << ": no frame of "
              << range.first << ".." << range.last << " was written\n";
  } else if (polls < range.last) {
    std::cerr << "holvikiituri: the run ends after frame " << polls << ": frames " << range.first
              << ".." << polls << " were written, " << polls + 1 << ".." << range.last
              << " do not exist\n";
  }
  return true;
}

}  // namespace hk
