/*
 * Settles the language in falling order: the option, then the first catalogue for a headless run,
 * then the environment.
 */
#include "app/chosen_language.hpp"

#include <cstdlib>
#include <string_view>

#include "platform/text/language_choice.hpp"

namespace hk {

namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  // A string_view must not be built from a null pointer, so an unset variable becomes an empty
  // view.
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

const Catalogue& ChosenCatalogue(const Options& options) {
  if (!options.language.empty()) {
    if (const Catalogue* chosen = FindCatalogue(options.language)) return *chosen;
  }
  if (options.headless) return Catalogues().front();
  return CatalogueForLocale(
      {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")});
}

}  // namespace hk
