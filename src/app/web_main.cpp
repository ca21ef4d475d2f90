// The program in a browser page. The page starts it with the command line it was asked for
// (--play FILE for index.html?play=URL, the script fetched into FILE first; --take-over N,
// --ghost FILE and --practice likewise); the high-score file and the best splits live in the
// browser's storage, everything played is kept for the page's record button, and the end of
// the game or an error report is shown in the page.
#include <emscripten.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chosen_language.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/run_options.hpp"
#include "app/session_files.hpp"
#include "backend/web/web_backend.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/keys/controls.hpp"
#include "platform/services.hpp"
#include "platform/surface/palettes.hpp"
#include "platform/text/printable_text.hpp"
#include "practice/play_session.hpp"

namespace {

constexpr char ScoresFile[] = "taxi.top";
constexpr char ShippedScores[] = "/shipped/taxi.top";
constexpr char ControlsFile[] = "/controls";

// The session while the game runs; after its end the record button still gets the whole game
// from the text kept last.
const hk::PlaySession* session = nullptr;
std::string recordingText;

// Keeps the session's recording once main is left, however it is left.
struct KeepRecording {
  explicit KeepRecording(const hk::PlaySession& played) { session = &played; }
  ~KeepRecording() {
    recordingText = session->recording();
    session = nullptr;
  }
  KeepRecording(const KeepRecording&) = delete;
  KeepRecording& operator=(const KeepRecording&) = delete;
};

}  // namespace

// The input script of everything played so far, for the record button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hk_web_recording() {
  if (session != nullptr) recordingText = session->recording();
  return recordingText.c_str();
}

namespace {

int RunInPage(int argc, char** argv, hk::WebBackend& backend) {
  std::string error;
  const std::optional<hk::Options> options = hk::ParseCommandLine(argc, argv, error);
  if (!options) {
    backend.ShowError("holvikiituri: " + hk::PrintableText(error));
    return hk::ExitUsage;
  }
  // The kept files are in place before a practice run or a ghost reads the table.
  backend.KeepFile(ScoresFile, ShippedScores);
  backend.KeepFile(hk::BestSplitsFileName, "");
  hk::SessionStart start;
  if (!hk::PrepareSession(*options, start, error)) {
    backend.ShowError("holvikiituri: " + hk::PrintableText(error));
    return hk::ExitUsage;
  }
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

  // The page shows the ghost on its canvas over the picture and the session's news beside it.
  hk::PresentationExtras extras;
  backend.setExtras(&extras);
  hk::BestSplits best = hk::ReadBestSplits();
  hk::SessionSetup setup = start.setup(&extras, &best);
  setup.bestChanged = [&] {
    hk::SaveBestSplits(best);
    backend.SaveFiles();
  };
  setup.servicesMade = [&options](hk::Services& services) { hk::ApplyOptions(services, *options); };
  hk::PlaySession played(backend, std::move(start.first), std::move(start.paced), std::move(setup),
                         std::move(start.practiceScores));
  const KeepRecording keep(played);

  try {
    played.run();
    played.services().EndProgram();
  } catch (const hk::ErrorReport& report) {
    played.services().tunes.WaitUntilSilent();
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
