#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

void drawSettings(GameState& g, Screen& screen) {
  screen.ClearScreen();
  if (g.slowdown == 21) g.slowdown = 0;
  if (g.settingsCursor == 0) g.settingsCursor = 3;
  if (g.settingsCursor == 4) g.settingsCursor = 1;
  if (g.detail == 5) g.detail = 0;
  drawTitleBanner(screen);
  screens::printLineNumber(screen, White, 10, 30, "Detailjitaso:", g.detail);
  screens::printLineNumber(screen, White, 11, 30, "Hidastus:    ", g.slowdown);
  screens::printLine(screen, White, 12, 30, "Takaisin");
  // The highlighted form starts two columns further left, so "> " stands before the label.
  if (g.settingsCursor == 1) {
    screens::printLineNumber(screen, Red, 10, 28, "> Detailjitaso:", g.detail);
  } else if (g.settingsCursor == 2) {
    screens::printLineNumber(screen, Red, 11, 28, "> Hidastus:    ", g.slowdown);
  } else if (g.settingsCursor == 3) {
    screens::printLine(screen, Red, 12, 28, "> Takaisin");
  }
}

}  // namespace

ScreenId runSettingsScreen(GameState& g, Services& s) {
  drawSettings(g, s.screen);
  s.keyboard.Await(Awaiting::Choice);
  for (;;) {
    s.screen.SetTextColour(White);
    KeyCode key = s.keyboard.WaitKey();
    if (key.empty()) return ScreenId::Stopped;  // the input has ended
    if (key.isExtended(ScanUp)) {
      g.settingsCursor = g.settingsCursor - 1;
      drawSettings(g, s.screen);
    } else if (key.isExtended(ScanDown)) {
      g.settingsCursor = g.settingsCursor + 1;
      drawSettings(g, s.screen);
    } else if (key.is(' ')) {
      if (g.settingsCursor == 1) {
        s.screen.ClearScreen();
        g.detail = g.detail + 1;
        drawSettings(g, s.screen);
      } else if (g.settingsCursor == 2) {
        s.screen.ClearScreen();
        g.slowdown = g.slowdown + 1;
        drawSettings(g, s.screen);
      } else {
        s.screen.ClearScreen();
        return ScreenId::MainMenu;
      }
    } else if (key.is('q')) {
      return ScreenId::EndProgram;
    }
  }
}

}  // namespace hk
