// The program: the command line, then either a headless run of an input script or the window.
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/headless_run.hpp"
#include "app/output_files.hpp"
#include "platform/text/printable_text.hpp"
#ifdef HK_HAVE_WINDOW
#include "app/window_module.hpp"
#endif

int main(int argc, char** argv) {
  std::string error;
  const std::optional<hk::Options> options = hk::ParseCommandLine(argc, argv, error);
  if (!options) {
    std::cerr << "holvikiituri: " << hk::PrintableText(error) << "\n";
    return hk::ExitUsage;
  }
  if (options->help) {
    std::cout << hk::HelpText();
    return hk::ExitDone;
  }
  if (options->version) {
    std::cout << "holvikiituri " HK_VERSION "\n";
    return hk::ExitDone;
  }
  if (!hk::CheckOutputFiles(*options, error)) {
    std::cerr << "holvikiituri: " << hk::PrintableText(error) << "\n";
    return hk::ExitUsage;
  }
  if (options->headless) {
    try {
      return hk::RunHeadless(*options);
    } catch (const std::bad_alloc&) {
      std::cerr << "holvikiituri: not enough memory\n";
      return hk::ExitErrorReport;
    }
  }
#ifdef HK_HAVE_WINDOW
  return hk::RunWindowModule(*options);
#else
  std::cerr << "holvikiituri: this build has no window; run it with --headless --play FILE\n";
  return hk::ExitUsage;
#endif
}
