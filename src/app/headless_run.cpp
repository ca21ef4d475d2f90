#include "app/headless_run.hpp"

#include <iostream>
#include <memory>
#include <utility>

#include "app/exit_status.hpp"
#include "app/run_options.hpp"
#include "backend/headless/headless_backend.hpp"
#include "input/script.hpp"
#include "inspect/dumps.hpp"
#include "inspect/frame_dumps.hpp"
#include "platform/backend/stop_signal.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/services.hpp"
#include "platform/text/printable_text.hpp"
#include "program/dispatcher.hpp"

namespace hk {

int RunHeadless(const Options& options) {
  Script script;
  std::string error;
  if (!LoadScriptFile(options.playFile, script, error)) {
    std::cerr << "holvikiituri: " << PrintableText(error) << "\n";
    return ExitUsage;
  }
  // SIGINT, SIGTERM and SIGHUP end the input at the next poll, as the window's close button
  // does: the run then ends as if the script had run out, a save under way finished first.
  InstallStopSignals();

  HeadlessBackend headless(std::move(script));
  Backend* backend = &headless;
  // --dump-frames: a backend between the program and the script sees every poll.
  std::unique_ptr<FrameDumpBackend> frames;
  if (!options.dumpFrames.empty()) {
    if (!MakeFrameFolder(options.dumpFramesFolder)) return ExitErrorReport;
    frames =
        std::make_unique<FrameDumpBackend>(headless, options.dumpFrames, options.dumpFramesFolder);
    backend = frames.get();
  }
  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<Services>(*backend);
  ApplyOptions(*services, options);
  auto g = std::make_unique<GameState>();
  ScreenId running = ScreenId::ProgramStart;
  if (frames) frames->watch(*g, *services, running);
  ProgramEnd end{};
  try {
    end = runProgram(*g, *services, ScreenId::ProgramStart, &running);
  } catch (const ErrorReport& report) {
    // A frame that could not be written earlier is said as well as the report that stopped
    // the run.
    if (frames && !frames->failedPath().empty()) {
      ReportFrameDumps(*frames, options.dumpFrames, StopSignalled());
    }
    std::cerr << report.what() << "\n";
    return ExitErrorReport;
  }

  int status = ExitDone;
  if (frames) {
    frames->finish(end.waiting);
    if (!ReportFrameDumps(*frames, options.dumpFrames, StopSignalled())) status = ExitErrorReport;
  }
  auto failed = [&](const std::string& path, const std::string& why) {
    std::cerr << "holvikiituri: cannot write " << PrintableText(path) << ": " << PrintableText(why)
              << "\n";
    status = ExitErrorReport;
  };
  std::string why;
  if (!options.dumpScreen.empty() && !WriteScreenPng(services->screen, options.dumpScreen, &why)) {
    failed(options.dumpScreen, why);
  }
  if (!options.dumpState.empty() && !WriteStateJson(*g, end.waiting, options.dumpState, {}, &why)) {
    failed(options.dumpState, why);
  }
  return status;
}

HeadlessEnd PlayHeadless(Script script, FileStore& files) {
  HeadlessEnd end;
  end.state = std::make_unique<GameState>();
  end.backend = std::make_unique<HeadlessBackend>(std::move(script));
  end.services = std::make_unique<Services>(*end.backend, files);
  try {
    end.waiting = runProgram(*end.state, *end.services).waiting;
  } catch (const ErrorReport& report) {
    end.errorNumber = report.number();
    end.error = report.what();
  }
  return end;
}

}  // namespace hk
