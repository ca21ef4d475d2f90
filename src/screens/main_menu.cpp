#include <array>
#include <string_view>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/text_grid.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

struct MenuItem {
  int row;
  std::string_view plain;
  std::string_view highlighted;
  ScreenId next;
};

constexpr std::array<MenuItem, 5> MenuItems = {{
    {10, "  Aloita peli", "> Aloita peli", ScreenId::LevelStart},
    {11, "  Asetukset", "> Asetukset", ScreenId::Settings},
    {12, "  Ohjeet", "> Ohjeet", ScreenId::Story},
    {13, "  Salasana", "> Salasana", ScreenId::PasswordEntry},
    {14, "  Lopetus", "> Lopetus", ScreenId::EndProgram},
}};

constexpr int MenuColumn = 28;

void drawMainMenu(GameState& g, Screen& screen) {
  g.meter = 0;
  if (g.menuCursor == 6) g.menuCursor = 1;
  if (g.menuCursor == 0) g.menuCursor = 5;
  g.frameDelay = 1000 * g.slowdown;
  drawTitleBanner(screen);
  // The credit line would come here; its text is not known, so nothing is drawn.
  for (const MenuItem& item : MenuItems) {
    screens::printLine(screen, White, item.row, MenuColumn, item.plain);
  }
  const MenuItem& chosen = MenuItems[static_cast<int>(g.menuCursor) - 1];
  screens::printLine(screen, Red, chosen.row, MenuColumn, chosen.highlighted);
  g.taxisLeft = 5;
  g.money = 0;
  screens::printLineNumber(screen, Yellow, 16, 30, "Rata:    ", g.level);
  screen.SetTextColour(Red);
  MoveTextCursor(screen, 18, 26);
  PrintText(screen, "Salasana:     ");
  PrintText(screen, g.password.view());
  EndLine(screen);
  screens::printLine(screen, Green, 20, 23, "Kaikkien aikojen parhaat:");
  screen.SetTextColour(Yellow);
  for (int i = 0; i < 3; ++i) {
    MoveTextCursor(screen, 21 + i, 23);
    PrintText(screen, g.highScores.entries[i].name.view());
  }
  for (int i = 0; i < 3; ++i) {
    MoveTextCursor(screen, 21 + i, 43);
    PrintNumber(screen, g.highScores.entries[i].score);
    PrintText(screen, "mk");
    EndLine(screen);
  }
}

}  // namespace

void drawTitleBanner(Screen& screen) {
  screens::printLine(screen, White, 4, 28, "--------------");
  screens::printLine(screen, Yellow, 5, 29, "HOLVIKIITURI");
  screens::printLine(screen, White, 6, 28, "--------------");
  screens::printLine(screen, White, 5, 28, "-");
  screens::printLine(screen, White, 5, 41, "-");
}

ScreenId runMainMenu(GameState& g, Services& s) {
  drawMainMenu(g, s.screen);
  s.keyboard.Await(Awaiting::Choice);
  for (;;) {
    s.screen.SetTextColour(White);
    KeyCode key = s.keyboard.WaitKey();
    if (key.empty()) return ScreenId::Stopped;  // the input has ended
    if (key.isExtended(ScanUp)) {
      g.menuCursor = g.menuCursor - 1;
      drawMainMenu(g, s.screen);
    } else if (key.isExtended(ScanDown)) {
      g.menuCursor = g.menuCursor + 1;
      drawMainMenu(g, s.screen);
    } else if (key.is(' ')) {
      s.screen.ClearScreen();
      return MenuItems[static_cast<int>(g.menuCursor) - 1].next;
    }
  }
}

}  // namespace hk
