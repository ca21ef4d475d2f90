// holvikiituri-hall: the board of verified runs. Serves the API (and, with --site, the game's
// page, the viewer and the board) until SIGINT or SIGTERM; with --remove, takes one entry off
// the board and ends.
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "hall/hall_options.hpp"
#include "hall/hall_server.hpp"
#include "hall/run_store.hpp"
#include "platform/text/printable_text.hpp"

namespace {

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
    const std::unique_ptr<hk::RunStore> store = hk::OpenRunStore(options->store);
    if (options->remove) {
      if (!store->remove(*options->remove)) {
        return Fail("no entry " + std::to_string(*options->remove), 1);
      }
      std::cout << "removed entry " << *options->remove << "\n";
      return 0;
    }
    hk::HallServer server(options->settings, *store);
    std::cout << "holvikiituri-hall: serving http://" << server.address() << "/" << std::endl;
    server.run();
  } catch (const hk::StoreError& e) {
    return Fail(e.what(), 1);
  } catch (const std::exception& e) {
    return Fail(e.what(), 1);
  }
  return 0;
}
