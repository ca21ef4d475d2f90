// The program in a browser page. The page starts it with the command line it was asked for
// (--play FILE for index.html?play=URL, the script fetched into FILE first); the high-score
// file lives in the browser's storage, everything played is recorded for the page's record
// button, and the end of the game or an error report is shown in the page.
#include <emscripten.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/chosen_language.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/run_options.hpp"
#include "backend/web/web_backend.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "input/replay_backend.hpp"
#include "input/script.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/keys/controls.hpp"
#include "platform/services.hpp"
#include "platform/surface/palettes.hpp"
#include "platform/text/printable_text.hpp"
#include "program/dispatcher.hpp"

namespace {

constexpr char ScoresFile[] = "taxi.top";
constexpr char ShippedScores[] = "/shipped/taxi.top";
constexpr char ControlsFile[] = "/controls";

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

namespace {

int RunInPage(int argc, char** argv, hk::WebBackend& backend) {
  std::string error;
  const std::optional<hk::Options> options = hk::ParseCommandLine(argc, argv, error);
  if (!options) {
    backend.ShowError("holvikiituri: " + hk::PrintableText(error));
    return hk::ExitUsage;
  }
  hk::Script script;
  if (!options->playFile.empty() && !hk::LoadScriptFile(options->playFile, script, error)) {
    backend.ShowError("holvikiituri: " + hk::PrintableText(error));
    return hk::ExitUsage;
  }
  backend.KeepFile(ScoresFile, ShippedScores);
  // The player's settings: the page keeps the controls file's text and writes it here first.
  backend.SetWords(hk::ChosenCatalogue(*options));
  backend.SetColours(
      hk::FindPalette(options->palette.empty() ? "standard" : options->palette)->colours);
  if (std::ifstream controls(ControlsFile, std::ios::binary); controls) {
    const std::string text((std::istreambuf_iterator<char>(controls)), {});
    std::vector<std::string> problems;
    backend.SetKeys(hk::ReadControls(text, problems));
    for (const std::string& problem : problems)
      std::cerr << "holvikiituri: controls: " << problem << "\n";
  }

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

}  // namespace

int main(int argc, char** argv) {
  hk::WebBackend backend;
  // Anything else that stops the program is said in the page as well: an exception that left
  // main would reach the page as a bare number.
  try {
    return RunInPage(argc, argv, backend);
  } catch (const std::bad_alloc&) {
    backend.ShowError("holvikiituri: the page has not enough memory for the game");
  } catch (const std::exception& e) {
    backend.ShowError(std::string("holvikiituri: ") + e.what());
  }
  return hk::ExitErrorReport;
}
