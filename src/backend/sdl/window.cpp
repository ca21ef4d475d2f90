#include "backend/sdl/window.hpp"

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "backend/headless/headless.hpp"
#include "backend/sdl/recorder.hpp"
#include "backend/sdl/sdl_backend.hpp"
#include "game/flow.hpp"
#include "platform/error_report.hpp"
#include "platform/services.hpp"

namespace hk {

namespace {

constexpr int ExitDone = 0;
constexpr int ExitErrorReport = 1;
constexpr int ExitUsage = 2;

// stderr for the terminal, a message box for a player who started the game from a launcher.
void ReportError(const std::string& line) {
  std::cerr << line << "\n";
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "HOLVIKIITURI", line.c_str(), nullptr);
}

}  // namespace

int RunInWindow(const Options& options) {
  Script script;
  if (!options.playFile.empty()) {
    std::string error;
    if (!LoadScriptFile(options.playFile, script, error)) {
      std::cerr << "holvikiituri: " << error << "\n";
      return ExitUsage;
    }
  }
  std::ofstream recordFile;
  std::unique_ptr<InputRecorder> recorder;
  if (!options.recordFile.empty()) {
    recordFile.open(options.recordFile, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::cerr << "holvikiituri: cannot write " << options.recordFile << "\n";
      return ExitUsage;
    }
    recorder = std::make_unique<InputRecorder>(recordFile);
  }

  std::unique_ptr<SdlBackend> backend;
  try {
    backend = std::make_unique<SdlBackend>(options);
  } catch (const std::runtime_error& failure) {
    ReportError(failure.what());
    return ExitErrorReport;
  }
  if (!options.playFile.empty()) backend->StartReplay(std::move(script));
  backend->SetRecorder(recorder.get());

  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<Services>(*backend);
  auto g = std::make_unique<GameState>();
  try {
    runProgram(*g, *services);
    // The program's own end, the window's close button and a stop signal all end here, the
    // way the game ends from its menu.
    services->EndProgram();
  } catch (const ErrorReport& report) {
    if (recorder) recorder->Finish();
    services->tunes.WaitUntilSilent();
    backend->Close();
    ReportError(report.what());
    return ExitErrorReport;
  }
  if (recorder) recorder->Finish();
  backend->Close();
  return ExitDone;
}

}  // namespace hk
