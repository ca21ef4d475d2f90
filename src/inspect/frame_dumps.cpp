/*
 * Writes a picture and a state file for the frames of a chosen range while the run goes on. The
 * backend wrapper counts the polls that find input; the next poll, or finish when none comes,
 * closes the frame before it, and endFrame then turns the watched screen, state and probe log into
 * the two files. watch has to come before polling starts, since endFrame reads through the
 * pointers it stores. ReportFrameDumps compares the count of polls with the range afterwards.
 */
#include "inspect/frame_dumps.hpp"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/probe_rules.hpp"
#include "input/key_names.hpp"
#include "inspect/dumps.hpp"
#include "platform/text/printable_text.hpp"

namespace hk {

std::string FramePath(const std::string& folder, std::uint64_t frame, const char* ext) {
  char name[48];
  // Padding to six digits keeps the names in frame order when sorted: frame 42 with "png" gives
  // 000042.png.
  std::snprintf(name, sizeof name, "%06llu.%s", static_cast<unsigned long long>(frame), ext);
  return (std::filesystem::path(folder) / name).string();
}

std::string InputText(const InputItem& input) {
  if (input.kind != InputItem::Key) return "idle";
  if (const char* name = ScriptKeyName(input)) return std::string("key ") + name;
  return std::string("text ") + static_cast<char>(input.character);
}

std::string FrameFields(std::uint64_t frame, const InputItem& input, const ProbeLog& probes) {
  std::string out = "  \"frame\": " + std::to_string(frame) + ",\n  \"key\": ";
  AppendJsonString(out, InputText(input));
  out += ",\n  \"probes\": [";
  // Still true after the loop when no probe was read, so the list closes as [] on the same line.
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

// Keeps addresses, not copies, so all three objects must outlive the polling, and each dump shows
// their values at that moment.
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
  // The end of the input is not counted and leaves frameEnded_ true, so a later finish does not
  // dump the same frame twice.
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
  // polls_ is the number of the frame that ends here. After one failure no further frame is tried,
  // which keeps failedPath_ at the first file that failed.
  if (range_.contains(polls_) && failedPath_.empty()) {
    // The two files of a frame are put in place only once both are complete: a frame is never
    // left with one of them.
    const std::string png = FramePath(folder_, polls_, "png");
    const std::string json = FramePath(folder_, polls_, "json");
    OutputFile picture, state;
    // The first step that fails names the file it was for.
    OutputFile* broken = nullptr;
    if (!picture.Open(png) || !PutScreenPng(*screen_, picture)) broken = &picture;
    if (broken == nullptr &&
        (!state.Open(json) ||
         !state.Write(StateJson(*g_, waiting, FrameFields(polls_, lastInput_, probes_))))) {
      broken = &state;
    }
    if (broken == nullptr && !picture.Commit()) broken = &picture;
    if (broken == nullptr && !state.Commit()) broken = &state;
    if (broken != nullptr) {
      failedPath_ = broken == &picture ? png : json;
      failure_ = broken->error().empty() ? "the picture could not be made" : broken->error();
      picture.Abandon();
      state.Abandon();
    } else {
      ++written_;
    }
  }
  // Cleared for frames outside the range too; otherwise the first dumped frame would list the
  // probes of those before it.
  probes_.clear();
}

bool MakeFrameFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder's presence decides, not the result of create_directories, which also returns false
  // when the folder was already there.
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::cerr << "holvikiituri: cannot make the folder " << PrintableText(folder) << "\n";
  return false;
}

bool ReportFrameDumps(const FrameDumpBackend& frames, FrameRange range, bool stopped) {
  if (!frames.failedPath().empty()) {
    std::cerr << "holvikiituri: cannot write " << PrintableText(frames.failedPath()) << ": "
              << PrintableText(frames.failure()) << "\n";
    return false;
  }
  const std::uint64_t polls = frames.polls();
  // A run that ran out of input had no more frames; one stopped by a signal had them still
  // to come.
  const char* ends = stopped ? "was stopped" : "ends";
  // With range 5..10, a run of 3 polls wrote nothing, one of 7 wrote 5..7 and lacks 8..10, and one
  // of 10 or more gets no message. A short run still returns true.
  if (polls < static_cast<std::uint64_t>(range.first)) {
    std::cerr << "holvikiituri: the run " << ends << " after frame " << polls << ": no frame of "
              << range.first << ".." << range.last << " was written\n";
  } else if (polls < static_cast<std::uint64_t>(range.last)) {
    std::cerr << "holvikiituri: the run " << ends << " after frame " << polls << ": frames "
              << range.first << ".." << polls << " were written, " << polls + 1 << ".."
              << range.last << (stopped ? " were not" : " do not exist") << "\n";
  }
  return true;
}

}  // namespace hk
