#include "app/window_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "app/exit_status.hpp"

namespace hk {

namespace {

constexpr const char* ModuleFile = "holvikiituri-window.so";

// The folder of the running program, from the kernel's own link to it.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int RunWindowModule(const Options& options) {
  const std::string path = ProgramFolder() + "/" + ModuleFile;
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    std::cerr << "holvikiituri: cannot open the window (" << (why ? why : path)
              << "); run it with --headless --play FILE\n";
    return ExitErrorReport;
  }
  using Entry = int (*)(const Options*);
  auto* entry = reinterpret_cast<Entry>(::dlsym(module, WindowModuleEntry));
  if (entry == nullptr) {
    std::cerr << "holvikiituri: " << path << " has no " << WindowModuleEntry << "\n";
    return ExitErrorReport;
  }
  // The module stays loaded until the process ends: SDL's threads and handlers live in it.
  return entry(&options);
}

}  // namespace hk
