#include "app/window_run.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/chosen_language.hpp"
#include "app/config_files.hpp"
#include "app/exit_status.hpp"
#include "app/run_options.hpp"
#include "app/taxi_icon.hpp"
#include "backend/sdl/message_box.hpp"
#include "backend/sdl/sdl_backend.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "input/replay_backend.hpp"
#include "input/script.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/output_file.hpp"
#include "platform/services.hpp"
#include "platform/surface/palettes.hpp"
#include "platform/text/printable_text.hpp"
#include "program/dispatcher.hpp"

namespace hk {

namespace {

// The window's icon at twice the smallest size: a window manager scales it as it needs.
constexpr int WindowIconScale = 2;

// stderr for the terminal, a message box for a player who started the game from a launcher.
void ReportError(const std::string& text) {
  std::cerr << text << "\n";
  ShowErrorBox(text);
}

// The error report, and for a missing high-score file how to start the game so that it has
// one: the game keeps its scores in its working folder, which the `holvikiituri` command
// prepares.
std::string ReportText(const ErrorReport& report) {
  std::string text = report.what();
  if (report.number() == ErrorFileNotFound && text.find("taxi.top") != std::string::npos) {
    text +=
        "\nholvikiituri: start the game with the command holvikiituri or from the desktop "
        "menu, which run it in its own folder with a taxi.top";
  }
  return text;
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
  // The recording goes into a temporary file beside its target, put in place when the game
  // ends: until then, and after a crash, the file of that name stays as it was.
  OutputFile recordFile;
  OutputStreamBuffer recordBuffer(recordFile);
  std::ostream recordStream(&recordBuffer);
  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordFile.empty()) {
    if (!recordFile.Open(options.recordFile)) {
      std::cerr << "holvikiituri: cannot write " << PrintableText(options.recordFile) << ": "
                << PrintableText(recordFile.error()) << "\n";
      return ExitUsage;
    }
    recorder = std::make_unique<InputRecorder>(recordStream);
  }

  // The player's settings: the command line's, then the configuration folder's.
  const std::optional<std::filesystem::path> config =
      ConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  WindowOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  window.mute = options.mute;
  window.icon = TaxiIcon(WindowIconScale);
  window.iconSize = IconBaseSize * WindowIconScale;
  window.keys = LoadControls(config, std::cerr);
  window.colours = FindPalette(options.palette.empty() ? "standard" : options.palette)->colours;
  window.fill = FillModeNamed(options.fill).value_or(FillMode::Sharp);
  window.words = &ChosenCatalogue(options);
  window.volume = LoadVolume(config);
  window.helpHint = FirstStart(config);
  std::unique_ptr<SdlBackend> backend;
  try {
    backend = std::make_unique<SdlBackend>(window);
  } catch (const NoDisplay& failure) {
    // No display to show a message box on.
    std::cerr << failure.what() << "\n";
    return ExitErrorReport;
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
    if (recordStream.good() && recordFile.Commit()) return false;
    ReportError("holvikiituri: the recording " + PrintableText(options.recordFile) +
                " could not be written in full: " + PrintableText(recordFile.error()));
    recordFile.Abandon();
    return true;
  };

  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<Services>(*top);
  ApplyOptions(*services, options);
  auto g = std::make_unique<GameState>();
  try {
    runProgram(*g, *services);
    // The program's own end, the window's close button and a stop signal all end here, the
    // way the game ends from its menu.
    services->EndProgram();
  } catch (const ErrorReport& report) {
    services->tunes.WaitUntilSilent();
    backend->Close();
    ReportError(ReportText(report));
    recordingLost();
    return ExitErrorReport;
  }
  if (backend->volume() != window.volume) SaveVolume(config, backend->volume());
  backend->Close();
  return recordingLost() ? ExitErrorReport : ExitDone;
}

}  // namespace hk

// The module's entry, looked up by name when the program opens a window.
extern "C" int hk_run_in_window(const hk::Options* options) {
  return hk::RunInWindow(*options);
}
