#include "app/command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <variant>

#include "platform/surface/palettes.hpp"
#include "platform/surface/picture_fill.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

namespace {

// The help text spells this limit out as a plain 100, so a change here needs one there too.
constexpr int MaxScale = 100;

// What an option takes after its name, and the field of Options it sets.
struct Switch {  // nothing: the field becomes true
  bool Options::*field;
};
struct FileName {  // a file name, "--opt FILE" or "--opt=FILE"
  std::string Options::*field;
};
struct WholeNumber {  // digits only, from `least` to `most`
  int Options::*field;
  int least, most;
};
struct RangeAndFolder {  // a frame range FIRST..LAST (also "--opt=FIRST..LAST"), then a folder
  FrameRange Options::*range;
  std::string Options::*folder;
};
struct LanguageCode {  // the code of a language the game has a catalogue for
  std::string Options::*field;
};
struct OneOf {  // one word of a list (the words, comma-separated, come from `list`)
  std::string Options::*field;
  bool (*known)(std::string_view word);
  std::string (*list)();
};
using Argument = std::variant<Switch, FileName, WholeNumber, RangeAndFolder, LanguageCode, OneOf>;

bool IsPalette(std::string_view name) {
  return FindPalette(name) != nullptr;
}
bool IsFillMode(std::string_view name) {
  return FillModeNamed(name).has_value();
}
std::string FillModeList() {
  return "whole, sharp";
}

struct OptionRow {
  std::string_view name;
  std::string_view alias;  // another spelling of it ("" for none); --help shows only the name
  Argument argument;
  std::string_view shownArgument;  // what --help puts after the name ("" for none)
  std::string_view help;           // its lines in --help, '\n' between them
};

// Every option, in the order --help lists them.
constexpr OptionRow OptionRows[] = {
    {"--fullscreen", "", Switch{&Options::fullscreen}, "", "start in fullscreen"},
    {"--scale", "", WholeNumber{&Options::scale, 1, MaxScale}, "N",
     "window scale factor, a whole number from 1 to 100"},
    {"--fill", "", OneOf{&Options::fill, IsFillMode, FillModeList}, "MODE",
     "how the picture fills the window: whole (whole multiples\n"
     "only) or sharp (by default: the whole screen, sharply)"},
    {"--palette", "", OneOf{&Options::palette, IsPalette, PaletteNameList}, "NAME",
     "the colours shown: standard, red-green (for red-green\n"
     "colour blindness) or contrast"},
    {"--mute", "", Switch{&Options::mute}, "", "no sound"},
    {"--language", "", LanguageCode{&Options::language}, "CODE",
     "the language of the texts: fi or en (by default the\n"
     "system's, as LANGUAGE, LC_ALL, LC_MESSAGES, LANG say;\n"
     "fi with --headless)"},
    {"--record", "", FileName{&Options::recordFile}, "FILE",
     "play, and write every input to FILE as an input script"},
    {"--play", "", FileName{&Options::playFile}, "FILE",
     "replay the input script FILE, then hand over to the keyboard"},
    {"--headless", "", Switch{&Options::headless}, "",
     "no window, no sound, no pacing; needs --play, ends with FILE"},
    {"--dump-screen", "", FileName{&Options::dumpScreen}, "OUT.png",
     "headless: write the screen as an indexed PNG at the end"},
    {"--dump-state", "", FileName{&Options::dumpState}, "OUT.json",
     "headless: write the game state as JSON at the end"},
    {"--dump-frames", "", RangeAndFolder{&Options::dumpFrames, &Options::dumpFramesFolder},
     "A..B DIR",
     "headless: for every frame N from A to B (N counts the polls\n"
     "of input, the first is 1) write DIR/NNNNNN.png and\n"
     "DIR/NNNNNN.json as a run cut after poll N would, with the\n"
     "key of poll N and the pixels the rules read since frame N-1"},
    {"--help", "-h", Switch{&Options::help}, "", "this text"},
    {"--version", "", Switch{&Options::version}, "", "the version"},
};

// --help puts an option and what follows it in a column this wide, then two spaces.
constexpr std::size_t OptionColumnWidth = 22;

// The width of an option in that column: its name, then what it takes.
constexpr std::size_t ShownWidth(const OptionRow& row) {
  return row.name.size() + (row.shownArgument.empty() ? 0 : 1 + row.shownArgument.size());
}
static_assert(std::all_of(std::begin(OptionRows), std::end(OptionRows),
                          [](const OptionRow& row) {
                            return ShownWidth(row) <= OptionColumnWidth;
                          }),
              "an option is too wide for the column of --help");

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : OptionRows) {
    if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
  }
  return nullptr;
}

bool StartsAnOption(std::string_view word) {
  return word.substr(0, 2) == "--";
}

// "N": digits only, from least to most.
bool ParseWholeNumber(std::string_view text, int least, int most, int& number) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  return ec == std::errc() && ptr == end && number >= least && number <= most;
}

// One option word and what follows it, read into the options.
class OptionReader {
 public:
  // The words of the command line, argv[1..argc-1]; `next` is the index after the option's
  // word and moves past the words its argument takes.
  OptionReader(int argc, char** argv, int& next, std::string_view name,
               std::optional<std::string_view> inlineValue, Options& options, std::string& error)
      : argc_(argc),
        argv_(argv),
        next_(next),
        name_(name),
        inlineValue_(inlineValue),
        options_(options),
        error_(error) {}

  bool operator()(const Switch& s) {
    options_.*s.field = true;
    return true;
  }

  bool operator()(const FileName& f) {
    std::string_view file;
    if (!value(file)) return false;
    options_.*f.field = std::string(file);
    return true;
  }

  bool operator()(const WholeNumber& n) {
    std::string_view text;
    if (!value(text)) return false;
    if (!ParseWholeNumber(text, n.least, n.most, options_.*n.field)) {
      return fail(" needs a whole number from " + std::to_string(n.least) + " to " +
                  std::to_string(n.most) + ", not \"" + std::string(text) + "\"");
    }
    return true;
  }

  bool operator()(const RangeAndFolder& r) {
    std::string_view text;
    if (!value(text)) return false;
    const std::optional<FrameRange> range = ParseFrameRange(text);
    if (!range) {
      return fail(" needs a range FIRST..LAST of frames from 1 to " +
                  std::to_string(MaxFrameNumber) + ", FIRST not above LAST, not \"" +
                  std::string(text) + "\"");
    }
    options_.*r.range = *range;
    // The folder is always a word of its own.
    if (next_ >= argc_ || *argv_[next_] == '\0' || StartsAnOption(argv_[next_])) {
      return fail(" needs a folder after the range");
    }
    options_.*r.folder = argv_[next_++];
    return true;
  }

  bool operator()(const OneOf& o) {
    std::string_view word;
    if (!value(word)) return false;
    if (!o.known(word))
      return fail(" needs one of " + o.list() + ", not \"" + std::string(word) + "\"");
    options_.*o.field = std::string(word);
    return true;
  }

  bool operator()(const LanguageCode& l) {
    std::string_view code;
    if (!value(code)) return false;
    if (!FindCatalogue(code)) {
      std::string codes;
      for (const Catalogue& catalogue : Catalogues()) {
        codes += codes.empty() ? "" : ", ";
        codes += catalogue.language();
      }
      return fail(" needs one of " + codes + ", not \"" + std::string(code) + "\"");
    }
    options_.*l.field = std::string(code);
    return true;
  }

 private:
  // The option's value: after '=' in its own word, or the next word unless that starts an
  // option. Never empty.
  bool value(std::string_view& out) {
    if (inlineValue_) {
      out = *inlineValue_;
    } else if (next_ < argc_ && !StartsAnOption(argv_[next_])) {
      out = argv_[next_++];
    } else {
      return fail(" needs a value");
    }
    return !out.empty() || fail(" needs a value");
  }

  bool fail(const std::string& what) {
    error_ = std::string(name_) + what;
    return false;
  }

  int argc_;
  char** argv_;
  int& next_;
  std::string_view name_;
  std::optional<std::string_view> inlineValue_;
  Options& options_;
  std::string& error_;
};

// The checks between options once every word is read, in this order: the first that fails
// gives the message.
struct OptionsRule {
  bool (*broken)(const Options&);
  const char* message;
};
constexpr OptionsRule OptionsRules[] = {
    {[](const Options& o) { return o.headless && o.playFile.empty(); },
     "--headless needs --play FILE"},
    {[](const Options& o) { return o.headless && !o.recordFile.empty(); },
     "--record needs the window; it cannot be used with --headless"},
    {[](const Options& o) { return !o.headless && !o.dumpFrames.empty(); },
     "--dump-frames needs --headless"},
    {[](const Options& o) { return !o.headless && !o.dumpScreen.empty(); },
     "--dump-screen needs --headless"},
    {[](const Options& o) { return !o.headless && !o.dumpState.empty(); },
     "--dump-state needs --headless"},
};

// One line of --help: the column of options, then the first line of the help; the help's
// further lines are indented to the same place.
void AppendHelpRow(std::string& out, std::string_view shown, std::string_view help) {
  std::string_view::size_type start = 0;
  while (true) {
    const std::string_view::size_type end = help.find('\n', start);
    out += "  ";
    out += shown;
    out.append(OptionColumnWidth - shown.size() + 2, ' ');
    out += help.substr(start, end == std::string_view::npos ? end : end - start);
    out += '\n';
    if (end == std::string_view::npos) return;
    start = end + 1;
    shown = {};
  }
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv, std::string& error) {
  Options options;
  std::array<bool, std::size(OptionRows)> seen{};
  for (int next = 1; next < argc;) {
    const std::string_view word = argv[next++];
    // "--opt=VALUE" is the option --opt with its value in the same word.
    std::string_view name = word;
    std::optional<std::string_view> inlineValue;
    if (word.size() > 2 && StartsAnOption(word)) {
      if (const auto eq = word.find('='); eq != std::string_view::npos) {
        name = word.substr(0, eq);
        inlineValue = word.substr(eq + 1);
      }
    }

    const OptionRow* row = FindOption(name);
    if (!row) {
      error = !word.empty() && word.front() == '-'
                  ? "unknown option " + std::string(word) + " (see --help)"
                  : "unexpected argument \"" + std::string(word) + "\" (see --help)";
      return std::nullopt;
    }
    if (inlineValue && std::holds_alternative<Switch>(row->argument)) {
      error = std::string(name) + " takes no value";
      return std::nullopt;
    }
    bool& once = seen[static_cast<std::size_t>(row - OptionRows)];
    if (once) {
      error = std::string(name) + " is given twice";
      return std::nullopt;
    }
    once = true;
    OptionReader reader(argc, argv, next, name, inlineValue, options, error);
    if (!std::visit(reader, row->argument)) return std::nullopt;
  }

  // Help and version need nothing else to fit.
  if (options.help || options.version) return options;
  for (const OptionsRule& rule : OptionsRules) {
    if (rule.broken(options)) {
      error = rule.message;
      return std::nullopt;
    }
  }
  return options;
}

std::string HelpText() {
  std::string out =
      "usage: holvikiituri [options]\n"
      "\n";
  AppendHelpRow(out, "(no option)", "the game in a window");
  for (const OptionRow& row : OptionRows) {
    std::string shown(row.name);
    if (!row.shownArgument.empty()) {
      shown += ' ';
      shown += row.shownArgument;
    }
    AppendHelpRow(out, shown, row.help);
  }
  out +=
      "\n"
      "Input script, one item a line (# starts a comment):\n"
      "  idle N          the next N polls find no key\n"
      "  key NAME [N]    N events of up, down, left, right, space, enter, esc, backspace\n"
      "  text STRING     one key per character (UTF-8, mapped to code page 437)\n"
      "  clock S         from here on the clock reads S seconds since midnight\n"
      "\n"
      "Exit status: 0 done, 1 error report, 2 bad command line or script.\n";
  return out;
}

}  // namespace hk
