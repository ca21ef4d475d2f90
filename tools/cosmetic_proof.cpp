// Cosmetic proof: shows that a setting (a language, say) changes nothing but what the player
// sees of texts. Each script is played headless and in-process as `holvikiituri --headless
// --play FILE` plays it, once as it is and once under each setting, every run in a fresh folder
// with a copy of the shipped taxi.top. Against the plain run each other run must end with the
// same state, waiting screen, error report, files, number of frames and of presents, and show at
// every present the same pixels in every 8 x 16 text cell, except cells that hold text in both
// runs: a glyph the game may print (printable ASCII, a character of a catalogue or of the
// script's typed text) in one colour on black, or inverted as the line input's block shows it,
// or a blank cell.
//
//   cosmetic_proof [--setting OPTION]... SCRIPT...
//   -> one line per script and setting: NAME SETTING same PRESENTS FRAMES CELLS
//      (CELLS: the most text cells that differed at one present), or NAME SETTING DIFFERS: why.
// Exit status 0 when every run is the same, 1 when one differs, 2 for a bad command line.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.hpp"
#include "app/run_options.hpp"
#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "input/script.hpp"
#include "inspect/dumps.hpp"
#include "platform/services.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"
#include "platform/text/font.hpp"
#include "platform/text/text_grid.hpp"
#include "support/headless_play.hpp"

namespace {

constexpr int Cells = hk::TextRows * hk::TextColumns;

// A cell's 128 pixels as 16 bytes of 8 bits: where it has ink.
using CellBits = std::array<std::uint8_t, hk::CellHeight>;
// A cell's pixels, row by row.
using CellPixels = std::array<std::uint8_t, hk::CellWidth * hk::CellHeight>;

CellPixels PixelsOf(const hk::Screen& screen, int cell) {
  const int x0 = (cell % hk::TextColumns) * hk::CellWidth;
  const int y0 = (cell / hk::TextColumns) * hk::CellHeight;
  CellPixels px;
  for (int y = 0; y < hk::CellHeight; ++y) {
    std::memcpy(px.data() + y * hk::CellWidth, screen.pixels() + (y0 + y) * hk::ScreenWidth + x0,
                hk::CellWidth);
  }
  return px;
}

// The glyphs a text cell may show: bitmaps of the characters the game may print.
class TextGlyphs {
 public:
  explicit TextGlyphs(const std::deque<char>& typed) {
    std::array<bool, 256> allowed{};
    for (int c = 32; c < 127; ++c) allowed[c] = true;
    for (const hk::Catalogue& catalogue : hk::Catalogues()) {
      for (const hk::CatalogueEntry& entry : catalogue.entries()) {
        for (unsigned char c : entry.message) allowed[c] = true;
        for (unsigned char c : entry.translation) allowed[c] = true;
      }
    }
    for (unsigned char c : typed) allowed[c] = true;
    for (int c = 0; c < 256; ++c) {
      if (!allowed[c]) continue;
      CellBits bits;
      std::memcpy(bits.data(), hk::Font[c], bits.size());
      glyphs_.insert(bits);
    }
  }
  bool has(const CellBits& bits) const { return glyphs_.contains(bits); }

 private:
  std::set<CellBits> glyphs_;
};

// What a cell holds as text: whether it is a glyph the game prints (in one colour on black, or
// inverted under the line input's block), and the pixels the text services painted there.
struct TextLook {
  bool text = false;
  CellBits ink{};  // with `text`: every pixel the text's painting set apart from black
};

TextLook LookAt(const CellPixels& px, const TextGlyphs& glyphs) {
  int colours[2] = {-1, -1};
  for (std::uint8_t c : px) {
    if (c == colours[0] || c == colours[1]) continue;
    if (colours[0] < 0) {
      colours[0] = c;
    } else if (colours[1] < 0) {
      colours[1] = c;
    } else {
      return {};
    }
  }
  // The background: black for printed text, white under the block.
  const bool onBlack = colours[0] == 0 || colours[1] == 0;
  const bool inverted = !onBlack && (colours[0] == 15 || colours[1] == 15);
  if (!onBlack && !inverted) return {};
  const int background = onBlack ? 0 : 15;
  CellBits bits{};
  for (int i = 0; i < static_cast<int>(px.size()); ++i) {
    if (px[i] != background) bits[i / hk::CellWidth] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  if (!glyphs.has(bits)) return {};
  TextLook look{true, bits};
  // An inverted cell was painted whole.
  if (inverted) look.ink.fill(0xFF);
  return look;
}

// The cells of one run's pictures: the pixels at the last present, and for each cell how it
// last looked as text.
class RunCells {
 public:
  // The cells that changed since the last present (all at the first), brought up to date.
  template <typename Changed>
  void update(int cell, const CellPixels& px, const TextGlyphs& glyphs, Changed&& changed) {
    if (seen_ && px == pixels_[cell]) return;
    pixels_[cell] = px;
    const TextLook look = LookAt(px, glyphs);
    text_[cell] = look.text;
    if (look.text) ink_[cell] = look.ink;
    changed(cell, px);
  }
  void presented() { seen_ = true; }
  const CellPixels& pixels(int cell) const { return pixels_[cell]; }
  bool text(int cell) const { return text_[cell]; }
  const CellBits& ink(int cell) const { return ink_[cell]; }

 private:
  bool seen_ = false;
  std::vector<CellPixels> pixels_ = std::vector<CellPixels>(Cells);
  std::vector<bool> text_ = std::vector<bool>(Cells);
  std::vector<CellBits> ink_ = std::vector<CellBits>(Cells);
};

// What the plain run showed: at each present the cells that changed since the one before.
struct Change {
  int cell;
  CellPixels pixels;
};
using PlainPictures = std::vector<std::vector<Change>>;

// The headless backend, looking at every cell at every present: the plain run keeps what
// changed, a run under a setting compares with it. Two cells may differ where both hold text,
// or where every pixel that differs is one that text last painted in that cell in one of the
// runs (text with something drawn over it).
class LookingBackend final : public hk::HeadlessBackend {
 public:
  LookingBackend(hk::Script script, const TextGlyphs& glyphs, PlainPictures* kept,
                 const PlainPictures* plain)
      : HeadlessBackend(std::move(script)), glyphs_(glyphs), kept_(kept), plain_(plain) {}

  void present(const hk::Screen& screen) override { look(screen); }

  // The surface as the run left it counts as one more picture.
  void look(const hk::Screen& screen) {
    std::vector<Change> changed;
    for (int cell = 0; cell < Cells; ++cell) {
      mine_.update(cell, PixelsOf(screen, cell), glyphs_, [&](int c, const CellPixels& px) {
        if (kept_) changed.push_back({c, px});
      });
    }
    mine_.presented();
    if (kept_) kept_->push_back(std::move(changed));
    if (plain_) compare();
    ++presents_;
  }

  std::string difference;  // the first, if any
  int mostTextCells = 0;

 private:
  void compare() {
    if (presents_ >= plain_->size()) {
      if (difference.empty()) difference = "more presents than the plain run";
      return;
    }
    for (const Change& c : (*plain_)[presents_]) {
      theirs_.update(c.cell, c.pixels, glyphs_, [](int, const CellPixels&) {});
    }
    theirs_.presented();
    int textCells = 0;
    for (int cell = 0; cell < Cells; ++cell) {
      const CellPixels& a = mine_.pixels(cell);
      const CellPixels& b = theirs_.pixels(cell);
      if (a == b) continue;
      if (differsAsText(cell, a, b)) {
        ++textCells;
      } else if (difference.empty()) {
        difference = "present " + std::to_string(presents_ + 1) + ": row " +
                     std::to_string(cell / hk::TextColumns + 1) + " column " +
                     std::to_string(cell % hk::TextColumns + 1) + " differs, and not as text";
      }
    }
    if (textCells > mostTextCells) mostTextCells = textCells;
  }

  bool differsAsText(int cell, const CellPixels& a, const CellPixels& b) const {
    if (mine_.text(cell) && theirs_.text(cell)) return true;
    const CellBits& inkA = mine_.ink(cell);
    const CellBits& inkB = theirs_.ink(cell);
    for (int i = 0; i < static_cast<int>(a.size()); ++i) {
      if (a[i] == b[i]) continue;
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
      if (((inkA[i / hk::CellWidth] | inkB[i / hk::CellWidth]) & bit) == 0) return false;
    }
    return true;
  }

  const TextGlyphs& glyphs_;
  PlainPictures* kept_;
  const PlainPictures* plain_;
  RunCells mine_, theirs_;
  std::size_t presents_ = 0;
};

struct RunEnd {
  std::string state;  // the state dump, the waiting screen in it
  std::string error;
  std::map<std::string, std::string> files;
  std::uint64_t frames = 0, presents = 0;
};

RunEnd Play(const hk::Options& options, LookingBackend& backend) {
  hk::test::PlaySetup setup;
  setup.files = {{"taxi.top", hk::test::ShippedScores()}};
  setup.readFiles = true;
  setup.prepare = [&options](hk::Services& s) { hk::ApplyOptions(s, options); };
  hk::test::PlayResult result =
      hk::test::PlayProgram(backend, std::make_unique<hk::GameState>(), setup);
  backend.look(result.screen());
  RunEnd end;
  end.state = hk::StateJson(result.state(), result.waiting);
  if (result.error) end.error = result.error->text;
  if (!result.problem.empty()) end.error = result.problem;
  end.files = std::move(result.files);
  end.frames = result.frames;
  end.presents = result.presents;
  return end;
}

// The options of `holvikiituri --headless --play SCRIPT SETTING`.
std::optional<hk::Options> OptionsFor(const std::string& script, const std::string& setting,
                                      std::string& error) {
  std::vector<std::string> words = {"holvikiituri", "--headless", "--play", script};
  if (!setting.empty()) words.push_back(setting);
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& w : words) argv.push_back(w.data());
  return hk::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> settings, scripts;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--setting" && i + 1 < argc) {
      settings.emplace_back(argv[++i]);
    } else if (word.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: cosmetic_proof [--setting OPTION]... SCRIPT...\n");
      return 2;
    } else {
      scripts.push_back(std::filesystem::absolute(word).string());
    }
  }
  if (settings.empty() || scripts.empty()) {
    std::fprintf(stderr, "usage: cosmetic_proof [--setting OPTION]... SCRIPT...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& path : scripts) {
    const std::filesystem::path p(path);
    const std::string name = p.parent_path().filename().string() + "/" + p.filename().string();
    hk::Script script;
    std::string error;
    if (!hk::LoadScriptFile(path, script, error)) {
      std::printf("%s - DIFFERS: %s\n", name.c_str(), error.c_str());
      status = 1;
      continue;
    }
    const TextGlyphs glyphs(script.text);
    PlainPictures plainLooks;
    const std::optional<hk::Options> plainOptions = OptionsFor(path, "", error);
    LookingBackend plainBackend(script, glyphs, &plainLooks, nullptr);
    const RunEnd plain = Play(*plainOptions, plainBackend);
    for (const std::string& setting : settings) {
      const std::optional<hk::Options> options = OptionsFor(path, setting, error);
      if (!options) {
        std::fprintf(stderr, "cosmetic_proof: %s: %s\n", setting.c_str(), error.c_str());
        return 2;
      }
      LookingBackend backend(script, glyphs, nullptr, &plainLooks);
      const RunEnd end = Play(*options, backend);
      std::string why = backend.difference;
      if (end.frames != plain.frames)
        why = "frames " + std::to_string(end.frames) + " not " + std::to_string(plain.frames);
      if (end.presents != plain.presents)
        why = "presents " + std::to_string(end.presents) + " not " + std::to_string(plain.presents);
      if (end.state != plain.state) why = "the state at the end";
      if (end.error != plain.error) why = "the error report: \"" + end.error + "\"";
      if (end.files != plain.files) why = "the files at the end";
      if (why.empty()) {
        std::printf("%s %s same %llu %llu %d\n", name.c_str(), setting.c_str(),
                    static_cast<unsigned long long>(end.presents),
                    static_cast<unsigned long long>(end.frames), backend.mostTextCells);
      } else {
        std::printf("%s %s DIFFERS: %s\n", name.c_str(), setting.c_str(), why.c_str());
        status = 1;
      }
    }
  }
  return status;
}
