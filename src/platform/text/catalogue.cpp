/*
 * Finds a message's translation by binary search among a catalogue's sorted entries, and a
 * catalogue by comparing language codes one after another.
 */
#include "platform/text/catalogue.hpp"

#include <algorithm>

namespace hk {

std::string_view Catalogue::translate(std::string_view message) const {
  const auto found = std::lower_bound(
      entries_.begin(), entries_.end(), message,
      [](const CatalogueEntry& entry, std::string_view m) { return entry.message < m; });
  // lower_bound may stop at a greater message, so equality is tested too.
  if (found == entries_.end() || found->message != message) return message;
  return found->translation;
}

const Catalogue* FindCatalogue(std::string_view language) {
  for (const Catalogue& catalogue : Catalogues()) {
    if (catalogue.language() == language) return &catalogue;
  }
  return nullptr;
}

}  // namespace hk
