/*
 * Draws the main menu and turns keys into the next screen. An arrow key moves the cursor in the
 * game state by one and redraws, and the drawing itself brings the cursor back into range. Drawing
 * also resets the money, meter and taxis for a new game, so it is more than output. The title
 * banner is shared with other screens.
 */
#include <array>
#include <string_view>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/catalogue.hpp"
#include "platform/text/text_field.hpp"
#include "platform/text/text_grid.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

struct MenuItem {
  int row;
  std::string_view label;
  ScreenId next;
};

// The order is that of the cursor: menuCursor 1 is the first entry, so 2 leads to Settings. A
// change in the number of items also needs the wrap limits in drawMainMenu changed.
constexpr std::array<MenuItem, 5> MenuItems = {{
    {10, MessageText("Aloita peli"), ScreenId::LevelStart},
    {11, MessageText("Asetukset"), ScreenId::Settings},
    {12, MessageText("Ohjeet"), ScreenId::Story},
    {13, MessageText("Salasana"), ScreenId::PasswordEntry},
    {14, MessageText("Lopetus"), ScreenId::EndProgram},
}};

constexpr int MenuColumn = 28;

// Runs on entry and after each arrow key. Its resets are harmless to a finished game's result only
// because checkHighScores comes before the menu.
void drawMainMenu(GameState& g, Screen& screen, const Catalogue& words) {
  g.meter = 0;
  // Down from 5 gives 6 and wraps to 1; up from 1 gives 0 and wraps to 5. This keeps the cursor
  // within 1 to 5, which both lookups in MenuItems rely on.
  if (g.menuCursor == 6) g.menuCursor = 1;
  if (g.menuCursor == 0) g.menuCursor = 5;
  // The slowdown chosen in the settings takes effect here: 3 gives a frame delay of 3000.
  g.frameDelay = 1000 * g.slowdown;
  drawTitleBanner(screen, words);
  // The credit line would come here; its text is not known, so nothing is drawn.
  for (const MenuItem& item : MenuItems) {
    screens::printItem(screen, White, item.row, MenuColumn, "  ", Translated(words, item.label));
  }
  // The chosen item again in red, marked.
  const MenuItem& chosen = MenuItems[static_cast<int>(g.menuCursor) - 1];
  // Both prefixes are two characters wide, so the red label falls exactly on the white one.
  screens::printItem(screen, Red, chosen.row, MenuColumn, "> ", Translated(words, chosen.label));
  g.taxisLeft = 5;
  g.money = 0;
  screens::printItemNumber(screen, Yellow, 16, 30, "", Translated(words, "Rata:"), 9, g.level);
  screen.SetTextColour(Red);
  MoveTextCursor(screen, 18, 26);
  PrintInField(screen, Translated(words, "Salasana:"), 14);
  PrintText(screen, g.password.view());
  EndLine(screen);
  screens::printLine(screen, Green, 20, 23, Translated(words, "Kaikkien aikojen parhaat:"));
  screen.SetTextColour(Yellow);
  for (int i = 0; i < 3; ++i) {
    MoveTextCursor(screen, 21 + i, 23);
    PrintText(screen, g.highScores.entries[i].name.view());
  }
  for (int i = 0; i < 3; ++i) {
    MoveTextCursor(screen, 21 + i, 43);
    PrintNumber(screen, g.highScores.entries[i].score);
    PrintText(screen, Translated(words, "mk"));
    EndLine(screen);
  }
}

}  // namespace

void drawTitleBanner(Screen& screen, const Catalogue& words) {
  screens::printLine(screen, White, 4, 28, "--------------");
  screens::printLine(screen, Yellow, 5, 29, Translated(words, "HOLVIKIITURI"));
  screens::printLine(screen, White, 6, 28, "--------------");
  // The rules above and below are 14 dashes, columns 28 to 41, so these two close the sides. The
  // untranslated name fills the 12 columns between, 29 to 40.
  screens::printLine(screen, White, 5, 28, "-");
  screens::printLine(screen, White, 5, 41, "-");
}

ScreenId runMainMenu(GameState& g, Services& s) {
  drawMainMenu(g, s.screen, s.catalogue);
  s.keyboard.Await(Awaiting::Choice);
  for (;;) {
    s.screen.SetTextColour(White);
    KeyCode key = s.keyboard.WaitKey();
    if (key.empty()) return ScreenId::Stopped;  // the input has ended
    if (key.isExtended(ScanUp)) {
      // May leave 0 for a moment; the redraw that follows must come before the cursor is used as
      // an index.
      g.menuCursor = g.menuCursor - 1;
      drawMainMenu(g, s.screen, s.catalogue);
    } else if (key.isExtended(ScanDown)) {
      g.menuCursor = g.menuCursor + 1;
      drawMainMenu(g, s.screen, s.catalogue);
    } else if (key.is(' ')) {
      s.screen.ClearScreen();
      // The last drawing left the cursor within 1 to 5, so the index is 0 to 4.
      return MenuItems[static_cast<int>(g.menuCursor) - 1].next;
    }
  }
}

}  // namespace hk
