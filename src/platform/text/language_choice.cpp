/*
 * Picks one catalogue by cutting the locale settings down to bare names and trying each with
 * FindCatalogue; whatever finds no match falls back to the first entry of Catalogues(), so a
 * caller gets a catalogue in every case.
 */
#include "platform/text/language_choice.hpp"

namespace hk {

namespace {

bool IsCLocale(std::string_view name) {
  return name == "C" || name == "POSIX";
}

// The catalogue a locale or LANGUAGE entry names: "en_GB.UTF-8@x" tries "en_GB", then "en".
const Catalogue* CatalogueNamed(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  // Empty entries, as in "fi::en", end here and the caller's loop moves on to the next.
  if (name.empty()) return nullptr;
  if (const Catalogue* whole = FindCatalogue(name)) return whole;
  const auto territory = name.find('_');
  if (territory == std::string_view::npos) return nullptr;
  return FindCatalogue(name.substr(0, territory));
}

}  // namespace

const Catalogue& CatalogueForLocale(const LocaleVariables& variables) {
  const Catalogue& messages = Catalogues().front();
  std::string_view locale = variables.lcAll;
  if (locale.empty()) locale = variables.lcMessages;
  if (locale.empty()) locale = variables.lang;
  // The cut makes "C.UTF-8" count as "C".
  if (locale.empty() || IsCLocale(locale.substr(0, locale.find_first_of(".@")))) return messages;
  if (variables.language.empty()) {
    const Catalogue* named = CatalogueNamed(locale);
    return named ? *named : messages;
  }
  std::string_view list = variables.language;
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    // Without the npos test, npos + 1 would wrap to 0 and the last entry would be read forever.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (IsCLocale(entry)) return messages;
    if (const Catalogue* named = CatalogueNamed(entry)) return *named;
  }
  return messages;
}

}  // namespace hk
