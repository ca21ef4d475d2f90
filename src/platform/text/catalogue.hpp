#pragma once
// The game's texts in the player's language. The messages are the Finnish texts in code page
// 437, as the code prints them; a catalogue maps each to its translation, compiled at build time
// from po/LANGUAGE.po. Finnish is the catalogue with no entries: every message is itself.
#include <span>
#include <string_view>

namespace hk {

struct CatalogueEntry {
  std::string_view message;      // the Finnish text, code page 437
  std::string_view translation;  // code page 437
};

class Catalogue {
 public:
  // Finnish: the messages themselves.
  constexpr Catalogue() = default;
  // `entries` sorted by message, byte by byte.
  constexpr Catalogue(std::string_view language, std::span<const CatalogueEntry> entries)
      : language_(language), entries_(entries) {}

  // The language's code as the .po file is named: "fi", "en".
  std::string_view language() const { return language_; }
  std::span<const CatalogueEntry> entries() const { return entries_; }
  // The translation of `message`, or the message itself where this catalogue has none.
  std::string_view translate(std::string_view message) const;

 private:
  std::string_view language_ = "fi";
  std::span<const CatalogueEntry> entries_;
};

inline std::string_view Translated(const Catalogue& catalogue, std::string_view message) {
  return catalogue.translate(message);
}

// Marks a message where it stands in a table, to be passed through Translated when it is
// printed; the catalogue's template is made from these marks and the Translated calls.
constexpr std::string_view MessageText(std::string_view message) {
  return message;
}

// Every language the game has: Finnish first, then the compiled catalogues by code.
std::span<const Catalogue> Catalogues();

// The catalogue of a language code ("fi", "en"); nullptr where the game has none.
const Catalogue* FindCatalogue(std::string_view language);

}  // namespace hk
