// The words are the game's own messages (the catalogue's Finnish texts in code page 437), put
// together a piece at a time so that every language reads them in the same order.
#include "practice/practice_news.hpp"

#include "platform/text/cp437.hpp"

namespace hk {

std::string SplitNews(const Catalogue& catalogue, const LevelSplit& split, long bestBefore) {
  std::string line(Translated(catalogue, "Rata"));
  const auto number = [&line](long n) { line.append(std::to_string(n)); };
  const auto words = [&line](std::string_view translated) { line.append(translated); };
  line.append(" ");
  number(split.level);
  line.append(": ");
  number(split.frames);
  line.append(" ");
  words(Translated(catalogue, "ruutua"));
  line.append(", ");
  const long difference = split.frames - bestBefore;
  if (bestBefore == 0) {
    words(Translated(catalogue, "ensimm\x84inen aika"));
  } else if (difference < 0) {
    words(Translated(catalogue, "uusi paras"));
    line.append(" (");
    number(-difference);
    line.append(" ");
    words(Translated(catalogue, "v\x84hemm\x84n kuin"));
    line.append(" ");
    number(bestBefore);
    line.append(")");
  } else {
    words(Translated(catalogue, "paras"));
    line.append(" ");
    number(bestBefore);
    line.append(" (+");
    number(difference);
    line.append(")");
  }
  return Cp437ToUtf8(line);
}

std::string PracticeNameNews(const Catalogue& catalogue) {
  return Cp437ToUtf8(
      Translated(catalogue, "Harjoitus: nime\x84 ei tallenneta taxi.top-tiedostoon"));
}

}  // namespace hk
