#include "app/run_options.hpp"

#include "app/chosen_language.hpp"

namespace hk {

void ApplyOptions(Services& services, const Options& options) {
  services.catalogue = ChosenCatalogue(options);
}

}  // namespace hk
