/*
 * Lets the player change the detail level and the slowdown, both kept in the game state. As in the
 * main menu, a key changes a value by one step, possibly out of range, and drawSettings wraps it
 * before showing it. Each change must therefore be followed by a redraw. The slowdown reaches the
 * frame delay when the main menu is next drawn.
 */
#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/catalogue.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

// The labels' field: the numbers stand in one column.
constexpr int LabelField = 13;

// Wraps the values first and draws after, so the numbers shown are those kept.
void drawSettings(GameState& g, Screen& screen, const Catalogue& words) {
  screen.ClearScreen();
  // The slowdown runs from 0 to 20: one step on from 20 gives 21, which becomes 0. The tests are
  // for equality, which is enough because the keys move each value by one.
  if (g.slowdown == 21) g.slowdown = 0;
  if (g.settingsCursor == 0) g.settingsCursor = 3;
  if (g.settingsCursor == 4) g.settingsCursor = 1;
  // The detail runs from 0 to 4 in the same way.
  if (g.detail == 5) g.detail = 0;
  drawTitleBanner(screen, words);
  const std::string_view detail = Translated(words, "Detailjitaso:");
  const std::string_view slowdown = Translated(words, "Hidastus:");
  const std::string_view back = Translated(words, "Takaisin");
  screens::printItemNumber(screen, White, 10, 30, "", detail, LabelField, g.detail);
  screens::printItemNumber(screen, White, 11, 30, "", slowdown, LabelField, g.slowdown);
  screens::printLine(screen, White, 12, 30, back);
  // The highlighted form starts two columns further left, so "> " stands before the label.
  if (g.settingsCursor == 1) {
    screens::printItemNumber(screen, Red, 10, 28, "> ", detail, LabelField, g.detail);
  } else if (g.settingsCursor == 2) {
    screens::printItemNumber(screen, Red, 11, 28, "> ", slowdown, LabelField, g.slowdown);
  } else if (g.settingsCursor == 3) {
    screens::printItem(screen, Red, 12, 28, "> ", back);
  }
}

}  // namespace

ScreenId runSettingsScreen(GameState& g, Services& s) {
  drawSettings(g, s.screen, s.catalogue);
  s.keyboard.Await(Awaiting::Choice);
  for (;;) {
    s.screen.SetTextColour(White);
    KeyCode key = s.keyboard.WaitKey();
    if (key.empty()) return ScreenId::Stopped;  // the input has ended
    if (key.isExtended(ScanUp)) {
      // Up from row 1 gives 0, which the redraw turns into 3.
      g.settingsCursor = g.settingsCursor - 1;
      drawSettings(g, s.screen, s.catalogue);
    } else if (key.isExtended(ScanDown)) {
      g.settingsCursor = g.settingsCursor + 1;
      drawSettings(g, s.screen, s.catalogue);
    } else if (key.is(' ')) {
      if (g.settingsCursor == 1) {
        s.screen.ClearScreen();
        // Space only counts up, so a lower value is reached by going round: from 3 to 2 takes 4,
        // 0, 1, 2.
        g.detail = g.detail + 1;
        drawSettings(g, s.screen, s.catalogue);
      } else if (g.settingsCursor == 2) {
        s.screen.ClearScreen();
        g.slowdown = g.slowdown + 1;
        drawSettings(g, s.screen, s.catalogue);
      } else {
        // The cursor is 1 to 3 after drawing, so this is row 3, the way back. The cursor is left
        // there for the next visit.
        s.screen.ClearScreen();
        return ScreenId::MainMenu;
      }
    } else if (key.is('q')) {
      // Ends the whole program from here, without passing through the menu.
      return ScreenId::EndProgram;
    }
  }
}

}  // namespace hk
