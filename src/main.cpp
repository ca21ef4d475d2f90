// The program: the command line, then either a headless run of an input script or the window.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "backend/common/command_line.hpp"
#include "backend/headless/headless.hpp"
#include "game/flow.hpp"
#include "platform/error_report.hpp"
#include "platform/services.hpp"
#ifdef HK_HAVE_SDL
#include "backend/sdl/window.hpp"
#endif

namespace {

constexpr int ExitDone = 0;
constexpr int ExitErrorReport = 1;
constexpr int ExitUsage = 2;

// Returns the process exit status: a script that does not load counts as a usage error, while an
// error report or a failed dump gives ExitErrorReport.
int RunHeadless(const hk::Options& options) {
  hk::Script script;
  std::string error;
  if (!hk::LoadScriptFile(options.playFile, script, error)) {
    std::cerr << "holvikiituri: " << error << "\n";
    return ExitUsage;
  }

  hk::HeadlessBackend backend(std::move(script));
  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<hk::Services>(backend);
  auto g = std::make_unique<hk::GameState>();
  // Declared outside the try block because the state dump below still needs end.waiting after the
  // run.
  hk::ProgramEnd end{};
  try {
    end = hk::runProgram(*g, *services);
  } catch (const hk::ErrorReport& report) {
    std::cerr << report.what() << "\n";
    // Leaving here skips both dumps, so a run stopped by an error report writes neither the screen
    // nor the state.
    return ExitErrorReport;
  }

  // The two dumps are independent: a failed screen dump sets the status but the state dump is
  // still tried, and a later success does not reset the status.
  int status = ExitDone;
  if (!options.dumpScreen.empty() && !hk::WriteScreenPng(services->screen, options.dumpScreen)) {
    std::cerr << "holvikiituri: cannot write " << options.dumpScreen << "\n";
    status = ExitErrorReport;
  }
  if (!options.dumpState.empty() && !hk::WriteStateJson(*g, end.waiting, options.dumpState)) {
    std::cerr << "holvikiituri: cannot write " << options.dumpState << "\n";
    status = ExitErrorReport;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<hk::Options> options = hk::ParseCommandLine(argc, argv, error);
  if (!options) {
    std::cerr << "holvikiituri: " << error << "\n";
    return ExitUsage;
  }
  // Help and version are answered before a mode is chosen, so they work in a build without a
  // window; help wins when both are set.
  if (options->help) {
    std::cout << hk::HelpText();
    return ExitDone;
  }
  if (options->version) {
    std::cout << "holvikiituri " HK_VERSION "\n";
    return ExitDone;
  }
  if (options->headless) return RunHeadless(*options);
#ifdef HK_HAVE_SDL
  return hk::RunInWindow(*options);
#else
  std::cerr << "holvikiituri: this build has no window; run it with --headless --play FILE\n";
  return ExitUsage;
#endif
}
