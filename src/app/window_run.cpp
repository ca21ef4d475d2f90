#include "app/window_run.hpp"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/dispatcher.hpp"
#include "app/exit_status.hpp"
#include "backend/sdl/sdl_backend.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "input/replay_backend.hpp"
#include "input/script.hpp"
#include "platform/error_report.hpp"
#include "platform/printable_text.hpp"
#include "platform/services.hpp"

namespace hk {

namespace {

// stderr for the terminal, a message box for a player who started the game from a launcher.
void ReportError(const std::string& line) {
  std::cerr << line << "\n";
  ShowErrorBox(line);
}

}  // namespace

int RunInWindow(const Options& options) {
  Script script;
  if (!options.playFile.empty()) {
    std::string error;
    if (!LoadScriptFile(options.playFile, script, error)) {
      std::cerr << "holvikiituri: " << PrintableText(error) << "\n";
      return ExitUsage;
    }
  }
  std::ofstream recordFile;
  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordFile.empty()) {
    recordFile.open(options.recordFile, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::cerr << "holvikiituri: cannot write " << PrintableText(options.recordFile) << "\n";
      return ExitUsage;
    }
    recorder = std::make_unique<InputRecorder>(recordFile);
  }

  std::unique_ptr<SdlBackend> backend;
  try {
    backend = std::make_unique<SdlBackend>(
        WindowOptions{options.scale, options.fullscreen, options.mute});
  } catch (const std::runtime_error& failure) {
    ReportError(failure.what());
    return ExitErrorReport;
  }
  // The backend the game talks to: the window, with a replay in front of its keyboard and a
  // recorder in front of both, as asked.
  Backend* top = backend.get();
  std::optional<ReplayBackend> replay;
  if (!options.playFile.empty()) top = &replay.emplace(*top, std::move(script));
  std::optional<RecordingBackend> recording;
  if (recorder) top = &recording.emplace(*top, *recorder);

  // A recording that could not be written in full (a full disk) does not stop the game; it is
  // reported once the game has ended, and the run ends with status 1.
  auto recordingLost = [&] {
    if (!recorder) return false;
    recorder->Finish();
    recordFile.close();
    if (!recordFile.fail()) return false;
    ReportError("holvikiituri: the recording " + PrintableText(options.recordFile) +
                " could not be written in full");
    return true;
  };

  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<Services>(*top);
  auto g = std::make_unique<GameState>();
  try {
    runProgram(*g, *services);
    // The program's own end, the window's close button and a stop signal all end here, the
    // way the game ends from its menu.
    services->EndProgram();
  } catch (const ErrorReport& report) {
    services->tunes.WaitUntilSilent();
    backend->Close();
    ReportError(report.what());
    recordingLost();
    return ExitErrorReport;
  }
  backend->Close();
  return recordingLost() ? ExitErrorReport : ExitDone;
}

}  // namespace hk
