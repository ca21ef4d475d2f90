// The program in a browser page. The page starts it with the command line it was asked for
// (--play FILE for index.html?play=URL, the script fetched into FILE first); the high-score
// file lives in the browser's storage, everything played is recorded for the page's record
// button, and the end of the game or an error report is shown in the page.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/run_options.hpp"
#include "backend/web/web_backend.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "input/replay_backend.hpp"
#include "input/script.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/services.hpp"
#include "program/dispatcher.hpp"

namespace {

constexpr char ScoresFile[] = "taxi.top";
constexpr char ShippedScores[] = "/shipped/taxi.top";

// What has been played so far; the page's record button asks for it at any time.
struct Recording {
  std::ostringstream text;
  hk::InputRecorder recorder{text};
  std::string snapshot;
};
Recording* recording = nullptr;

}  // namespace

// The input script of everything played so far, for the record button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hk_web_recording() {
  if (recording == nullptr) return "";
  recording->recorder.Finish();
  recording->snapshot = recording->text.str();
  return recording->snapshot.c_str();
}

int main(int argc, char** argv) {
  std::string error;
  const std::optional<hk::Options> options = hk::ParseCommandLine(argc, argv, error);
  hk::WebBackend backend;
  if (!options) {
    backend.ShowError("holvikiituri: " + error);
    return hk::ExitUsage;
  }
  hk::Script script;
  if (!options->playFile.empty() && !hk::LoadScriptFile(options->playFile, script, error)) {
    backend.ShowError("holvikiituri: " + error);
    return hk::ExitUsage;
  }
  backend.KeepFile(ScoresFile, ShippedScores);

  // The backend the game talks to: the page, with a replay in front of its keyboard when one
  // was asked for, and the recorder in front of both.
  hk::Backend* top = &backend;
  std::optional<hk::ReplayBackend> replay;
  if (!options->playFile.empty()) top = &replay.emplace(*top, std::move(script));
  // Kept after the end, so that the record button still gives the whole game.
  static Recording record;
  recording = &record;
  hk::RecordingBackend recorded(*top, record.recorder);

  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<hk::Services>(recorded);
  hk::ApplyOptions(*services, *options);
  auto g = std::make_unique<hk::GameState>();
  try {
    hk::runProgram(*g, *services);
    services->EndProgram();
  } catch (const hk::ErrorReport& report) {
    services->tunes.WaitUntilSilent();
    backend.SaveFiles();
    backend.ShowError(report.what());
    return hk::ExitErrorReport;
  }
  backend.SaveFiles();
  backend.ShowEnd();
  return hk::ExitDone;
}
