// holvikiituri-hall: the board of verified runs. Serves the API (and, with --site, the game's
// page, the viewer and the board) until SIGINT or SIGTERM; with --remove, takes one entry off
// the board and ends.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "hall/hall_options.hpp"
#include "hall/hall_server.hpp"
#include "hall/run_store.hpp"
#include "hall/shipped_scores.hpp"
#include "platform/text/printable_text.hpp"

namespace {

// The folder the replays run in: the game reads taxi.top from its working folder, so the hall
// works in a folder of its own that holds the shipped file, and nothing writes it (a run is cut
// before its high-score check).
class RunFolder {
 public:
  RunFolder() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/holvikiituri-hall-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a run folder");
    path_ = pattern;
    std::ofstream(path_ / "taxi.top", std::ios::binary) << hk::ShippedScores();
    std::filesystem::current_path(path_);
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

 private:
  std::filesystem::path path_;
};

// A store path as seen from the folder the hall was started in.
std::string AbsoluteStore(const std::string& spec) {
  if (spec.rfind("sqlite:", 0) != 0) return spec;
  return "sqlite:" + std::filesystem::absolute(spec.substr(7)).string();
}

int Fail(const std::string& message, int status) {
  std::cerr << "holvikiituri-hall: " << hk::PrintableText(message) << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<hk::HallOptions> options = hk::ParseHallOptions(argc, argv, error);
  if (!options) {
    std::cerr << "holvikiituri-hall: " << hk::PrintableText(error) << "\n" << hk::HallUsage();
    return 2;
  }
  if (options->help) {
    std::cout << hk::HallUsage();
    return 0;
  }
  if (options->version) {
    std::cout << "holvikiituri-hall " HK_VERSION "\n";
    return 0;
  }
  try {
    const std::unique_ptr<hk::RunStore> store = hk::OpenRunStore(AbsoluteStore(options->store));
    if (options->remove) {
      if (!store->remove(*options->remove)) {
        return Fail("no entry " + std::to_string(*options->remove), 1);
      }
      std::cout << "removed entry " << *options->remove << "\n";
      return 0;
    }
    hk::HallServer server(options->settings, *store);
    const RunFolder folder;
    std::cout << "holvikiituri-hall: serving http://" << server.address() << "/" << std::endl;
    server.run();
  } catch (const hk::StoreError& e) {
    return Fail(e.what(), 1);
  } catch (const std::exception& e) {
    return Fail(e.what(), 1);
  }
  return 0;
}
