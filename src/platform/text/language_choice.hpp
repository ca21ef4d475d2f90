#pragma once
// The language of the texts from the locale's variables, by gettext's rules, where these
// machines' C library has no locales to ask.
#include <string_view>

#include "platform/text/catalogue.hpp"

namespace hk {

// The variables as the environment has them; empty for one not set.
struct LocaleVariables {
  std::string_view language;    // LANGUAGE: a colon list of languages, most wanted first
  std::string_view lcAll;       // LC_ALL
  std::string_view lcMessages;  // LC_MESSAGES
  std::string_view lang;        // LANG
};

// The locale is the first set of LC_ALL, LC_MESSAGES and LANG. Where it is unset, "C" or
// "POSIX", the texts are the messages themselves (Finnish) and LANGUAGE is not read, as gettext
// does. Otherwise the first entry of LANGUAGE that names a catalogue wins ("C" or "POSIX" among
// them means the messages); with no LANGUAGE the locale itself names it. A name is taken whole
// (en_GB), then as its language alone (en); its codeset (.UTF-8) and modifier (@euro) are
// dropped. A language the game has no catalogue for gives Finnish.
const Catalogue& CatalogueForLocale(const LocaleVariables& variables);

}  // namespace hk
