// Every screen in every language: each text comes from the catalogue and stands where the
// Finnish one stands, in its colour, within its field and on the screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/colours.hpp"
#include "platform/services.hpp"
#include "platform/text/catalogue.hpp"
#include "support/headless_play.hpp"
#include "support/screen_text.hpp"

namespace hk {
namespace {

// Rows and columns count from 1. The message is the Finnish text, by which Translated() finds the
// text of another language. It is a view, so it must point at storage that outlives the case, as
// the string literals in Screens() do.
struct PlacedText {
  int row, column, colour;
  std::string_view message;
  int field = 0;  // the cells the text is printed in, blanks after it; 0: just the text
};

// The script must end while the screen under test still stands, since the texts are looked for in
// the picture left at the end of the run.
struct ScreenCase {
  const char* name;
  std::string script;
  std::vector<PlacedText> texts;
  std::string scores = test::ShippedScores();  // taxi.top before the run
};

std::string E2eScript(const char* name) {
  return test::ReadFile(test::SourceDir() / "tests/e2e/scripts" / name);
}

// The first `lines` lines of an end-to-end script.
std::string FirstLines(const char* name, int lines) {
  const std::string text = E2eScript(name);
  std::string::size_type end = 0;
  // The search starts one past the newline found before, and the substr below takes end + 1
  // characters to keep the last one. In "ab\ncd\n" with one line, the search from 1 finds 2 and
  // three characters come back. That newline lets a caller append a further command, such as "idle
  // 60".
  for (int i = 0; i < lines && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  return text.substr(0, end + 1);
}

// A field reaches up to the value printed after it: "Salasana:" at column 26 has 14 cells, so the
// password begins at column 40. The "mk" of the game over at column 45 fits a one-digit amount,
// with the digit at 43 and a blank at 44. Changing one of the end-to-end scripts named here can
// therefore break its case.
std::vector<ScreenCase> Screens() {
  return {
      {"main menu",
       "clock 1000\nidle 3\n",
       {{5, 29, Yellow, "HOLVIKIITURI"},
        {10, 30, Red, "Aloita peli"},
        {11, 30, White, "Asetukset"},
        {12, 30, White, "Ohjeet"},
        {13, 30, White, "Salasana"},
        {14, 30, White, "Lopetus"},
        {16, 30, Yellow, "Rata:", 9},
        {18, 26, Red, "Salasana:", 14},
        {20, 23, Green, "Kaikkien aikojen parhaat:"}}},
      {"settings",
       "idle 2\nkey down\nkey space\nidle 1\n",
       {{10, 30, White, "Detailjitaso:", 13},
        {11, 30, White, "Hidastus:", 13},
        {12, 30, Red, "Takaisin"}}},
      {"story",
       "idle 2\nkey down 2\nkey space\nidle 1\n",
       {{9, 10, Yellow, "Taustatarina:"},
        {10, 10, Red, "Olet taksikuski jossain tulevaisuudessa ja teht\x84v\x84si on tietenkin"},
        {11, 10, Red, "kuljettaa kyyti\x84 haluavat paikasta toiseen."},
        {12, 10, Red, "Tiukasti juhlitun perjantai-illan j\x84lkeen monet ihmiset"},
        {13, 10, Red, "l\x94yt\x84v\x84t itsens\x84 mit\x84 omituisimmista paikoista."},
        {14, 10, Red, "Vie krapulaiset kotiin ja ker\x84\x84 mahdollisimman paljon rahaa."},
        {16, 10, Yellow, "Muista kuitenkin ett\x84:"},
        {17, 10, Red, "Jos laskeudut liian lujaa, taksisi r\x84j\x84ht\x84\x84."},
        {18, 10, Red,
         "Vain punaiset sein\x84t ovat tappavia, katso mit\x84 muista seinist\x84 k\x84y."},
        {19, 10, Red,
         "Jos ajat matkustajan p\x84\x84lle, et saa siit\x84 keikasta en\x84\x84 rahaa."},
        {21, 10, White, "Ohjaus nuolin\x84pp\x84imist\x84. <Space> asettaa laskutelineet."},
        {22, 10, White, "<Q> lopettaa pelin."}}},
      {"password", "idle 2\nkey down 3\nkey space\nidle 1\n", {{9, 10, Yellow, "Aseta salasana:"}}},
      {"level intro",
       "idle 2\nkey space\nidle 1\n",
       {{12, 32, White, "RATA"}, {14, 22, Red, "Salasana:", 17}}},
      {"flight",
       "idle 2\nkey space\nidle 2\nkey space\nidle 5\n",
       {{1, 1, White, "Taksit:"},
        {2, 1, White, "Rahaa :"},
        {2, 50, White, "Mittari:"},
        {1, 50, White, "- Hei taksi!!!", 17}}},
      // The landing flight of level 1 up to a few frames after the passenger got in.
      {"flight with a passenger",
       FirstLines("play_landing_exit.script", 226) + "idle 60\n",
       {{1, 50, White, "- Haluan Yl\x94s!", 17}}},
      {"game over",
       E2eScript("flow_game_over.script"),
       {{10, 30, White, "G A M E  O V E R"},
        {12, 27, White, "Ker\x84tyt rahat:", 15},
        {12, 45, White, "mk"}}},
      {"completion",
       E2eScript("flow_completion.script"),
       {{10, 20, White, "Onneksi olkoon! P\x84\x84sit pelin l\x84pi!"}}},
      // A game over with money enough for third place.
      {"name entry",
       E2eScript("scores_name_entry_screen.script"),
       {{5, 29, Yellow, "HOLVIKIITURI"},
        {8, 20, Blue, "P\x84\x84sit listoille!!!"},
        {10, 20, White, "Anna nimesi"}},
       "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-0.5\r\n"},
  };
}

TEST(ScreensInEveryLanguage, EachTextFromTheCatalogueInItsPlace) {
  for (const ScreenCase& c : Screens()) {
    for (const Catalogue& catalogue : Catalogues()) {
      const std::string shown = std::string(c.name) + ", " + std::string(catalogue.language());
      test::PlaySetup setup;
      setup.files = {{"taxi.top", c.scores}};
      // The catalogue is captured by reference, which holds because the run ends within this pass
      // of the loop.
      setup.prepare = [&catalogue](Services& s) { s.catalogue = catalogue; };
      const test::PlayResult run = test::PlayScriptText(c.script, setup);
      // A failure here ends the whole test, since the picture of a run that went astray proves
      // nothing. The message is put together on failure alone, so run.error->text below is read
      // when there is an error to read.
      ASSERT_TRUE(run.problem.empty()) << shown << ": " << run.problem;
      ASSERT_FALSE(run.error) << shown << ": " << run.error->text;
      for (const PlacedText& t : c.texts) {
        const std::string_view text = Translated(catalogue, t.message);
        // One byte is one cell: in code page 437 a letter such as ä is the single byte 0x84, so
        // size() gives the width.
        const int length = static_cast<int>(text.size());
        const std::string where =
            shown + ", row " + std::to_string(t.row) + " column " + std::to_string(t.column) + ": ";
        // The last cell taken is column + length - 1: 15 characters from column 10 end at column
        // 24.
        EXPECT_LE(t.column + length - 1, TextColumns) << where << "off the screen: " << text;
        if (t.field > 0) {
          EXPECT_LE(length, t.field) << where << "wider than its field: " << text;
        }
        EXPECT_TRUE(test::TextIs(run.screen(), t.row, t.column, text, t.colour))
            << where << "expected \"" << text << "\", found \""
            << test::TextAt(run.screen(), t.row, t.column, length) << "\"";
        // "Rata:" at column 30 takes 5 of its 9 cells, so columns 35 to 38 must be black. With
        // field 0, or a text that fills its field, there is nothing to check.
        for (int column = t.column + length; column < t.column + t.field; ++column) {
          EXPECT_EQ(test::CellColour(run.screen(), t.row, column), Black)
              << where << "the field is not blank after the text at column " << column;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hk
