/*
 * Builds the player's help texts from the live key map and the catalogue. The Finnish literals are
 * the keys that Translated looks up, and key names come through KeyLabel and ControlKeys.
 * WaitParts chooses what to say for each state of waiting, WaitLine joins that into one line, and
 * HelpCard puts the line among its rows. Nothing is stored between calls, so a changed key map
 * shows at the next call.
 */
#include "platform/help/help_card.hpp"

#include <utility>

namespace hk {

namespace {

// A control's text on the help card.
struct ControlText {
  Control control;
  std::string_view text;
};
// The order here is the order of the rows on the card, and a control without an entry gets no row.
// The escapes are code page 437 bytes; an escape takes in every hex digit after it, so a text with
// a letter from a to f right behind one has to be split into two literals.
constexpr ControlText ControlTexts[] = {
    {Control::Up, MessageText("Ty\x94nt\x94 yl\x94s")},
    {Control::Down, MessageText("Ty\x94nt\x94 alas")},
    {Control::Left, MessageText("Ty\x94nt\x94 vasemmalle")},
    {Control::Right, MessageText("Ty\x94nt\x94 oikealle")},
    {Control::Gear, MessageText("Laskutelineet, valinta, jatko")},
    {Control::Quit, MessageText("Lopeta peli (lennossa ja asetuksissa)")},
    {Control::Pause, MessageText("Tauko")},
    {Control::Help, MessageText("T\x84m\x84 ohje")},
    {Control::Quieter, MessageText("Hiljemmalle")},
    {Control::Louder, MessageText("Kovemmalle")},
};

// A part of the wait line: the keys of some controls (or a fixed key), then what they do.
struct WaitPart {
  std::vector<std::string> keys;
  std::string_view does;
};

// Empty parts are skipped together with their separator, so a control without a key leaves no
// stray "/": "W", "" and "S" give "W/S".
std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += between;
    out += part;
  }
  return out;
}

std::vector<WaitPart> WaitParts(const KeyMap& map, Awaiting what, const Catalogue& words) {
  // The first key of each control is enough here and keeps the line short; the card lists them
  // all.
  const auto first = [&](Control c) { return ControlKeys(map, c, words, 1); };
  switch (what) {
    case Awaiting::Choice:
      return {{{first(Control::Up), first(Control::Down)}, MessageText("valitse")},
              {{first(Control::Gear)}, MessageText("hyv\x84ksy")}};
    case Awaiting::GoOn:
      return {{{first(Control::Gear)}, MessageText("jatka")}};
    case Awaiting::Line:
      return {{{KeyLabel(PhysicalKey::Enter, words)}, MessageText("valmis")}};
    case Awaiting::Flight:
      return {
          {{first(Control::Up), first(Control::Down), first(Control::Left), first(Control::Right)},
           MessageText("lenn\x84")},
          {{first(Control::Gear)}, MessageText("laskutelineet")},
          {{first(Control::Pause)}, MessageText("tauko")}};
    case Awaiting::Replay:
      // No keys are given, so WaitLine shows the text alone, without a colon.
      return {{{}, MessageText("nauhoitus toistuu")}};
    case Awaiting::Nothing:
      break;
  }
  return {};
}

}  // namespace

std::string KeyLabel(PhysicalKey key, const Catalogue& words) {
  switch (key) {
    case PhysicalKey::Up:
      return std::string(Translated(words, "Yl\x94s"));
    case PhysicalKey::Down:
      return std::string(Translated(words, "Alas"));
    case PhysicalKey::Left:
      return std::string(Translated(words, "Vasen"));
    case PhysicalKey::Right:
      return std::string(Translated(words, "Oikea"));
    case PhysicalKey::Space:
      return std::string(Translated(words, "V\x84lily\x94nti"));
    default:
      return std::string(PhysicalKeyLabel(key));
  }
}

std::string ControlKeys(const KeyMap& map, Control control, const Catalogue& words, int most) {
  std::vector<std::string> labels;
  for (PhysicalKey key : map.keys[static_cast<std::size_t>(control)]) {
    // Empty slots are passed over before counting, so `most` limits the labels shown and not the
    // slots looked at.
    if (key == PhysicalKey::None || static_cast<int>(labels.size()) == most) continue;
    labels.push_back(KeyLabel(key, words));
  }
  return Joined(labels, "/");
}

std::vector<HelpRow> HelpCard(const KeyMap& map, Awaiting what, const Catalogue& words) {
  std::vector<HelpRow> rows;
  rows.push_back({std::string(Translated(words, "OHJE")), {}});
  rows.push_back({std::string(Translated(words, "N\x84pp\x84imet:")), {}});
  for (const ControlText& c : ControlTexts) {
    rows.push_back({std::string(Translated(words, c.text)), ControlKeys(map, c.control, words)});
  }
  // An empty line adds no row. The blank row inserted below counts back from the end and lands at
  // index 12 either way: 4 back from 16 rows with this line, 3 back from 15 without it. Another
  // closing sentence would change that count.
  const std::string now = WaitLine(map, what, words);
  if (!now.empty()) {
    rows.push_back({std::string(Translated(words, "Nyt:")) + " " + now, {}});
  }
  rows.push_back({std::string(Translated(words,
                                         "Tauko my\x94s, kun ikkuna tai v\x84lilehti menee "
                                         "piiloon.")),
                  {}});
  rows.push_back(
      {std::string(Translated(words, "Pelist\x84 pois: valikon Lopetus tai ikkunan sulku.")), {}});
  // The sentence is translated in two pieces around the key, and the blanks beside the key belong
  // to the pieces, so a translation has to keep them.
  rows.push_back({std::string(Translated(words, "Ohje sulkeutuu n\x84pp\x84imell\x84 ")) +
                      ControlKeys(map, Control::Help, words, 1) +
                      std::string(Translated(words, " tai Esc.")),
                  {}});
  // The sentences after the keys stand apart from them.
  rows.insert(rows.end() - 4 + (now.empty() ? 1 : 0), HelpRow{});
  return rows;
}

std::string WaitLine(const KeyMap& map, Awaiting what, const Catalogue& words) {
  std::vector<std::string> parts;
  for (const WaitPart& part : WaitParts(map, what, words)) {
    const std::string keys = Joined(part.keys, "/");
    const std::string does(Translated(words, part.does));
    std::string shown = keys;
    if (!shown.empty()) shown += ": ";
    shown += does;
    parts.push_back(shown);
  }
  // Parts are set apart by three blanks, since one blank already follows the colon inside a part.
  return Joined(parts, "   ");
}

std::vector<std::string> PauseMark(const KeyMap& map, const Catalogue& words) {
  return {std::string(Translated(words, "TAUKO")),
          ControlKeys(map, Control::Pause, words) + ": " + std::string(Translated(words, "jatka"))};
}

std::string HelpHint(const KeyMap& map, const Catalogue& words) {
  return ControlKeys(map, Control::Help, words, 1) + ": " + std::string(Translated(words, "ohje"));
}

// The number is printed as given; keeping it within 0 to 100 is up to the caller.
std::string VolumeLine(int percent, const Catalogue& words) {
  return std::string(Translated(words, "\x8E\x84nenvoimakkuus")) + " " + std::to_string(percent) +
         " %";
}

}  // namespace hk
