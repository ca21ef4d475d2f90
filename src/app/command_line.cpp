#include "app/command_line.hpp"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <string_view>

#include "scores/high_scores.hpp"

namespace hk {

namespace {

constexpr int MaxScale = 100;

bool ParseScale(std::string_view text, int& scale) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, scale);
  return ec == std::errc() && ptr == end && scale >= 1 && scale <= MaxScale;
}

// Whether two names stand for the same file: the same file on disk, or for files not made yet
// the same path once links and dots are resolved.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv, std::string& error) {
  Options o;
  bool seenScale = false;
  bool seenFullscreen = false, seenMute = false, seenHeadless = false;
  bool seenHelp = false, seenVersion = false;
  bool seenFrames = false;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    }

    // The value of an option that takes one: "--opt VALUE" or "--opt=VALUE".
    auto value = [&](std::string_view& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
        out = argv[++i];
      } else {
        error = std::string(name) + " needs a value";
        return false;
      }
      if (out.empty()) {
        error = std::string(name) + " needs a value";
        return false;
      }
      return true;
    };
    auto once = [&](bool& seen) {
      if (seen) {
        error = std::string(name) + " is given twice";
        return false;
      }
      seen = true;
      return true;
    };
    auto flag = [&](bool& seen, bool& field) {
      if (inlineValue) {
        error = std::string(name) + " takes no value";
        return false;
      }
      if (!once(seen)) return false;
      field = true;
      return true;
    };
    auto file = [&](std::string& field) {
      if (!field.empty()) {
        error = std::string(name) + " is given twice";
        return false;
      }
      std::string_view v;
      if (!value(v)) return false;
      field = std::string(v);
      return true;
    };

    bool ok;
    if (name == "--fullscreen") {
      ok = flag(seenFullscreen, o.fullscreen);
    } else if (name == "--mute") {
      ok = flag(seenMute, o.mute);
    } else if (name == "--headless") {
      ok = flag(seenHeadless, o.headless);
    } else if (name == "--help" || name == "-h") {
      ok = flag(seenHelp, o.help);
    } else if (name == "--version") {
      ok = flag(seenVersion, o.version);
    } else if (name == "--scale") {
      std::string_view v;
      ok = once(seenScale) && value(v);
      if (ok && !ParseScale(v, o.scale)) {
        error = "--scale needs a whole number from 1 to " + std::to_string(MaxScale) + ", not \"" +
                std::string(v) + "\"";
        ok = false;
      }
    } else if (name == "--play") {
      ok = file(o.playFile);
    } else if (name == "--record") {
      ok = file(o.recordFile);
    } else if (name == "--dump-screen") {
      ok = file(o.dumpScreen);
    } else if (name == "--dump-state") {
      ok = file(o.dumpState);
    } else if (name == "--dump-frames") {
      // Two values: the range (also as --dump-frames=FIRST..LAST) and the folder.
      std::string_view range;
      ok = once(seenFrames) && value(range);
      if (ok) {
        if (const std::optional<FrameRange> r = ParseFrameRange(range)) {
          o.dumpFrames = *r;
        } else {
          error = "--dump-frames needs a range FIRST..LAST of frames from 1 to " +
                  std::to_string(MaxFrameNumber) + ", FIRST not above LAST, not \"" +
                  std::string(range) + "\"";
          ok = false;
        }
      }
      if (ok) {
        if (i + 1 < argc && *argv[i + 1] != '\0' &&
            std::string_view(argv[i + 1]).substr(0, 2) != "--") {
          o.dumpFramesFolder = argv[++i];
        } else {
          error = "--dump-frames needs a folder after the range";
          ok = false;
        }
      }
    } else if (!arg.empty() && arg.front() == '-') {
      error = "unknown option " + std::string(arg) + " (see --help)";
      ok = false;
    } else {
      error = "unexpected argument \"" + std::string(arg) + "\" (see --help)";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }

  if (o.help || o.version) return o;
  if (o.headless && o.playFile.empty()) {
    error = "--headless needs --play FILE";
    return std::nullopt;
  }
  if (o.headless && !o.recordFile.empty()) {
    error = "--record needs the window; it cannot be used with --headless";
    return std::nullopt;
  }
  if (!o.headless && !o.dumpFrames.empty()) {
    error = "--dump-frames needs --headless";
    return std::nullopt;
  }
  if (!o.headless && (!o.dumpScreen.empty() || !o.dumpState.empty())) {
    error =
        std::string(o.dumpScreen.empty() ? "--dump-state" : "--dump-screen") + " needs --headless";
    return std::nullopt;
  }
  return o;
}

bool CheckOutputFiles(const Options& o, std::string& error) {
  const struct {
    const char* option;
    const std::string& file;
  } outputs[] = {
      {"--dump-screen", o.dumpScreen}, {"--dump-state", o.dumpState}, {"--record", o.recordFile}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const auto& out = outputs[i];
    if (out.file.empty()) continue;
    std::string clash;
    if (!o.playFile.empty() && SameFile(out.file, o.playFile)) {
      clash = "the input script " + o.playFile;
    } else if (SameFile(out.file, HighScoreFileName)) {
      clash = std::string("the high-score file ") + HighScoreFileName;
    }
    for (std::size_t j = 0; clash.empty() && j < i; ++j) {
      if (!outputs[j].file.empty() && SameFile(out.file, outputs[j].file)) {
        clash = std::string("the file of ") + outputs[j].option;
      }
    }
    if (!clash.empty()) {
      error = std::string(out.option) + " " + out.file + " would overwrite " + clash;
      return false;
    }
  }
  return true;
}

std::string HelpText() {
  return "usage: holvikiituri [options]\n"
         "\n"
         "  (no option)             the game in a window\n"
         "  --fullscreen            start in fullscreen\n"
         "  --scale N               window scale factor, a whole number from 1 to 100\n"
         "  --mute                  no sound\n"
         "  --record FILE           play, and write every input to FILE as an input script\n"
         "  --play FILE             replay the input script FILE, then hand over to the keyboard\n"
         "  --headless              no window, no sound, no pacing; needs --play, ends with FILE\n"
         "  --dump-screen OUT.png   headless: write the screen as an indexed PNG at the end\n"
         "  --dump-state OUT.json   headless: write the game state as JSON at the end\n"
         "  --dump-frames A..B DIR  headless: for every frame N from A to B (N counts the polls\n"
         "                          of input, the first is 1) write DIR/NNNNNN.png and\n"
         "                          DIR/NNNNNN.json as a run cut after poll N would, with the\n"
         "                          key of poll N and the pixels the rules read since frame N-1\n"
         "  --help                  this text\n"
         "  --version               the version\n"
         "\n"
         "Input script, one item a line (# starts a comment):\n"
         "  idle N          the next N polls find no key\n"
         "  key NAME [N]    N events of up, down, left, right, space, enter, esc, backspace\n"
         "  text STRING     one key per character (UTF-8, mapped to code page 437)\n"
         "  clock S         from here on the clock reads S seconds since midnight\n"
         "\n"
         "Exit status: 0 done, 1 error report, 2 bad command line or script.\n";
}

}  // namespace hk
