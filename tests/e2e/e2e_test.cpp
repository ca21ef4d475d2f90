// End-to-end runs: every tests/e2e/scripts/*.script is one test. The script is played headless
// through the whole program (the harness of tests/support) in a fresh scratch folder that holds
// a copy of data/taxi.top, and the expectations written in the script are
// checked against the state, the surface and the files when the run ends.
//
// Expectations and set-up are comment lines of the script that start with "#!", so the game
// itself skips them. Words are separated by blanks; a TEXT is in double quotes, UTF-8 (turned
// into code page 437 bytes, so "ä" is byte 132) with the escapes \" \\ \r \n \t and \xHH (one
// raw byte).
//
//   #! setup file NAME "TEXT"          NAME in the scratch folder holds exactly these bytes
//   #! setup nofile NAME               NAME is absent (e.g. no taxi.top at all)
//   #! expect FIELD OP NUMBER          a numeric GameState field, OP one of = != < <= > >=,
//                                      compared in single precision (e.g. level = 2)
//   #! expect screen = NAME            the routine waiting when the run ended (runMainMenu,
//                                      levelIntro, play, ...)
//   #! expect password = "TEXT"
//   #! expect highscore RANK "NAME" NUMBER
//                                      entry RANK (1..3) of the table in the state
//   #! expect cell ROW COLUMN "TEXT" [COLOUR]
//                                      the text grid shows TEXT from (ROW, COLUMN) on, each
//                                      cell exactly the glyph on black, in COLOUR if given,
//                                      otherwise in any one colour per cell
//   #! expect pixel X Y COLOUR         the colour index of one pixel
//   #! expect file NAME "TEXT"         NAME holds exactly these bytes after the run
//   #! expect nofile NAME              NAME does not exist after the run
//   #! expect error NUMBER             the run ends in an error report with this number;
//                                      without it any error report fails the test
//
// A malformed "#!" line fails the test and names its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "input/script.hpp"
#include "inspect/screen_names.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/font.hpp"
#include "platform/text/text_grid.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"
#include "support/screen_text.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

std::vector<fs::path> FindScripts() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(test::SourceDir() / "tests/e2e/scripts", ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".script") {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Shows bytes with the escapes of the expectation syntax.
std::string Shown(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (b < 32 || b >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One word of a "#!" line: a bare word or a quoted text (already turned into bytes).
struct Word {
  std::string text;
  bool quoted = false;
};

// Splits a "#!" line into words; nothing and `error` set when a quoted text is malformed.
std::optional<std::vector<Word>> SplitWords(std::string_view s, std::string& error) {
  std::vector<Word> words;
  std::size_t i = 0;
  auto blank = [&](char c) { return c == ' ' || c == '\t'; };
  while (true) {
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size()) return words;
    Word w;
    if (s[i] != '"') {
      while (i < s.size() && !blank(s[i])) w.text += s[i++];
      words.push_back(w);
      continue;
    }
    w.quoted = true;
    ++i;
    bool closed = false;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '"') {
        closed = true;
        ++i;
        break;
      }
      if (c == '\\') {
        if (i + 1 >= s.size()) break;
        const char e = s[i + 1];
        i += 2;
        switch (e) {
          case '"':
            w.text += '"';
            break;
          case '\\':
            w.text += '\\';
            break;
          case 'r':
            w.text += '\r';
            break;
          case 'n':
            w.text += '\n';
            break;
          case 't':
            w.text += '\t';
            break;
          case 'x': {
            const std::string hex(s.substr(i, 2));
            char* end = nullptr;
            const long v = hex.size() == 2 ? std::strtol(hex.c_str(), &end, 16) : -1;
            if (v < 0 || end != hex.c_str() + 2) {
              error = "\\x needs two hex digits";
              return std::nullopt;
            }
            w.text += static_cast<char>(v);
            i += 2;
            break;
          }
          default:
            error = std::string("unknown escape \\") + e;
            return std::nullopt;
        }
        continue;
      }
      const std::size_t at = i;
      const std::optional<char32_t> u = DecodeUtf8(s, i);
      const std::optional<std::uint8_t> b = u ? UnicodeToCp437(*u) : std::nullopt;
      if (!b) {
        error = "\"" + std::string(s.substr(at, i - at)) + "\" has no code page 437 code";
        return std::nullopt;
      }
      w.text += static_cast<char>(*b);
    }
    if (!closed) {
      error = "unterminated text";
      return std::nullopt;
    }
    words.push_back(w);
  }
}

bool ParseInt(const Word& w, int& out) {
  if (w.quoted || w.text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(w.text.c_str(), &end, 10);
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const Word& w, float& out) {
  if (w.quoted || w.text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(w.text.c_str(), &end);
  return *end == '\0';
}

// A plain file name inside the scratch folder.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

struct FieldRef {
  const char* name;
  float GameState::*member;
};

constexpr FieldRef Fields[] = {
#define HK_FIELD_REF(name) {#name, &GameState::name},
    HK_GAME_STATE_FLOATS(HK_FIELD_REF)
#undef HK_FIELD_REF
};

const FieldRef* FindField(const std::string& name) {
  for (const FieldRef& f : Fields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// True when the glyph of `c` lights no pixel.
bool Blank(unsigned char c) {
  return std::all_of(std::begin(Font[c]), std::end(Font[c]), [](std::uint8_t r) { return r == 0; });
}

// How the run ended, for the checks.
struct Outcome {
  const GameState& g;
  const Screen& screen;
  std::optional<ScreenId> waiting;  // nothing after an error report
  std::optional<int> error;
  std::string errorText;
  const std::map<std::string, std::string>& files;  // the folder's entries after the run
};

// A parsed "#!" line: set-up changes the files the run starts with, a check runs after the run
// and returns an empty text when it holds, otherwise what went wrong.
struct Directive {
  int line = 0;
  std::function<void(std::vector<test::SeedFile>&)> setup;
  std::function<std::string(const Outcome&)> check;
  std::optional<int> expectedError;
};

bool Compare(float got, const std::string& op, float want) {
  if (op == "=") return got == want;
  if (op == "!=") return got != want;
  if (op == "<") return got < want;
  if (op == "<=") return got <= want;
  if (op == ">") return got > want;
  return got >= want;
}

// Parses the words after "#!"; `error` names what is wrong.
std::optional<Directive> ParseDirective(const std::vector<Word>& w, std::string& error) {
  Directive d;
  auto bare = [&](std::size_t i, const char* text) {
    return i < w.size() && !w[i].quoted && w[i].text == text;
  };
  auto fail = [&](const std::string& what) {
    error = what;
    return std::nullopt;
  };
  if (w.size() < 2 || w[0].quoted) return fail("expected \"setup ...\" or \"expect ...\"");
  const std::string& verb = w[0].text;
  const std::string& what = w[1].text;

  if (verb == "setup") {
    if (what == "file" && w.size() == 4 && w[3].quoted && PlainName(w[2].text)) {
      const std::string name = w[2].text, bytes = w[3].text;
      d.setup = [name, bytes](std::vector<test::SeedFile>& files) {
        std::erase_if(files, [&](const test::SeedFile& f) { return f.name == name; });
        files.push_back({name, bytes});
      };
      return d;
    }
    if (what == "nofile" && w.size() == 3 && PlainName(w[2].text)) {
      const std::string name = w[2].text;
      d.setup = [name](std::vector<test::SeedFile>& files) {
        std::erase_if(files, [&](const test::SeedFile& f) { return f.name == name; });
      };
      return d;
    }
    return fail("setup takes: file NAME \"TEXT\" | nofile NAME");
  }
  if (verb != "expect") return fail("unknown directive \"" + verb + "\"");

  if (what == "error") {
    int number;
    if (w.size() != 3 || !ParseInt(w[2], number)) return fail("expect error NUMBER");
    d.expectedError = number;
    d.check = [number](const Outcome& o) -> std::string {
      if (!o.error) return "the run ended without an error report";
      if (*o.error != number) return "error report " + o.errorText;
      return {};
    };
    return d;
  }
  if (what == "screen") {
    if (w.size() != 4 || !bare(2, "=") || w[3].quoted) return fail("expect screen = NAME");
    const std::string name = w[3].text;
    d.check = [name](const Outcome& o) -> std::string {
      if (!o.waiting) return "the run ended in an error report";
      const std::string got = ScreenRoutineName(*o.waiting);
      return got == name ? std::string() : "screen is " + got;
    };
    return d;
  }
  if (what == "password") {
    if (w.size() != 4 || !bare(2, "=") || !w[3].quoted) return fail("expect password = \"TEXT\"");
    const std::string want = w[3].text;
    d.check = [want](const Outcome& o) -> std::string {
      const std::string got(o.g.password.view());
      return got == want ? std::string() : "password is " + Shown(got);
    };
    return d;
  }
  if (what == "highscore") {
    int rank;
    float score;
    if (w.size() != 5 || !ParseInt(w[2], rank) || rank < 1 || rank > 3 || !w[3].quoted ||
        !ParseFloat(w[4], score)) {
      return fail("expect highscore RANK(1..3) \"NAME\" NUMBER");
    }
    const std::string name = w[3].text;
    d.check = [rank, name, score](const Outcome& o) -> std::string {
      const HighScoreEntry& e = o.g.highScores.entries[rank - 1];
      const std::string got(e.name.view());
      if (got == name && e.score == score) return {};
      std::ostringstream s;
      s << "entry " << rank << " is " << Shown(got) << " " << e.score;
      return s.str();
    };
    return d;
  }
  if (what == "cell") {
    int row, column, colour = -1;
    const bool ok = (w.size() == 5 || w.size() == 6) && ParseInt(w[2], row) &&
                    ParseInt(w[3], column) && w[4].quoted &&
                    (w.size() == 5 || (ParseInt(w[5], colour) && colour >= 0 && colour < 16));
    if (!ok) return fail("expect cell ROW COLUMN \"TEXT\" [COLOUR]");
    const std::string text = w[4].text;
    if (row < 1 || row > TextRows || column < 1 || text.empty() ||
        column + static_cast<int>(text.size()) - 1 > TextColumns) {
      return fail("the text does not fit on the 80 x 30 grid there");
    }
    d.check = [row, column, colour, text](const Outcome& o) -> std::string {
      bool same = true;
      for (std::size_t i = 0; i < text.size() && same; ++i) {
        const int col = column + static_cast<int>(i);
        const auto ch = static_cast<unsigned char>(text[i]);
        int c = colour;
        if (c < 0) {
          // Any one colour, but a lit glyph cannot be in black.
          c = test::CellColour(o.screen, row, col);
          if (c == 0 && !Blank(ch)) c = -1;
        }
        same = c >= 0 && test::CellIs(o.screen, row, col, ch, c);
      }
      if (same) return {};
      std::ostringstream s;
      s << "cells show " << Shown(test::TextAt(o.screen, row, column, int(text.size())))
        << " in colours";
      for (std::size_t i = 0; i < text.size(); ++i) {
        s << " " << test::CellColour(o.screen, row, column + static_cast<int>(i));
      }
      return s.str();
    };
    return d;
  }
  if (what == "pixel") {
    int x, y, colour;
    if (w.size() != 5 || !ParseInt(w[2], x) || !ParseInt(w[3], y) || !ParseInt(w[4], colour) ||
        x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) {
      return fail("expect pixel X(0..639) Y(0..479) COLOUR");
    }
    d.check = [x, y, colour](const Outcome& o) -> std::string {
      const int got = o.screen.at(x, y);
      return got == colour ? std::string() : "pixel is " + std::to_string(got);
    };
    return d;
  }
  if (what == "file") {
    if (w.size() != 4 || !PlainName(w[2].text) || !w[3].quoted) {
      return fail("expect file NAME \"TEXT\"");
    }
    const std::string name = w[2].text, want = w[3].text;
    d.check = [name, want](const Outcome& o) -> std::string {
      const auto it = o.files.find(name);
      if (it == o.files.end()) return name + " does not exist";
      return it->second == want ? std::string() : name + " holds " + Shown(it->second);
    };
    return d;
  }
  if (what == "nofile") {
    if (w.size() != 3 || !PlainName(w[2].text)) return fail("expect nofile NAME");
    const std::string name = w[2].text;
    d.check = [name](const Outcome& o) -> std::string {
      return o.files.count(name) != 0 ? name + " exists" : std::string();
    };
    return d;
  }
  if (const FieldRef* field = FindField(what)) {
    static const char* const ops[] = {"=", "!=", "<", "<=", ">", ">="};
    float want;
    const bool opOk = w.size() == 4 && !w[2].quoted &&
                      std::find(std::begin(ops), std::end(ops), w[2].text) != std::end(ops);
    if (!opOk || !ParseFloat(w[3], want)) {
      return fail("expect " + what + " OP NUMBER, OP one of = != < <= > >=");
    }
    const std::string op = w[2].text;
    const auto member = field->member;
    d.check = [member, op, want, what](const Outcome& o) -> std::string {
      const float got = o.g.*member;
      if (Compare(got, op, want)) return {};
      std::ostringstream s;
      s.precision(9);
      s << what << " is " << got;
      return s.str();
    };
    return d;
  }
  return fail("unknown expectation \"" + what + "\"");
}

class Scripts : public testing::TestWithParam<fs::path> {};

TEST_P(Scripts, Play) {
  const fs::path& file = GetParam();
  const std::string name = file.filename().string();
  const std::string text = ReadFile(file);

  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(text, script, error)) << name << ": " << error;

  // Collect the "#!" lines.
  std::vector<Directive> directives;
  std::optional<int> expectedError;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool malformed = false;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 2, "#!") != 0) continue;
    std::optional<std::vector<Word>> words = SplitWords(line.substr(start + 2), error);
    std::optional<Directive> d;
    if (words) d = ParseDirective(*words, error);
    if (!d) {
      ADD_FAILURE() << name << ":" << number << ": " << error;
      malformed = true;
      continue;
    }
    d->line = number;
    if (d->expectedError) expectedError = d->expectedError;
    directives.push_back(std::move(*d));
  }
  ASSERT_FALSE(malformed);

  test::PlaySetup setup;
  setup.files = {{HighScoreFileName, test::ShippedScores()}};
  for (const Directive& d : directives) {
    if (d.setup) d.setup(setup.files);
  }
  setup.readFiles = true;
  const test::PlayResult run = test::PlayScript(std::move(script), setup);
  ASSERT_TRUE(run.problem.empty()) << name << ": " << run.problem;
  Outcome outcome{run.state(), run.screen(), std::nullopt, std::nullopt, {}, run.files};
  if (run.error) {
    outcome.error = run.error->number;
    outcome.errorText = run.error->text;
  } else {
    outcome.waiting = run.waiting;
  }
  if (outcome.error && !expectedError) {
    ADD_FAILURE() << name << ": the run ended in an error report: " << outcome.errorText;
  }

  for (const Directive& d : directives) {
    if (!d.check) continue;
    const std::string problem = d.check(outcome);
    EXPECT_TRUE(problem.empty()) << name << ":" << d.line << ": " << problem;
  }
}

std::string TestName(const testing::TestParamInfo<fs::path>& info) {
  std::string n = info.param.stem().string();
  for (char& c : n) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(E2e, Scripts, testing::ValuesIn(FindScripts()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scripts);

}  // namespace
}  // namespace hk
