/*
 * Draws the two closing pages of a game, lost or completed, through one shared routine that
 * differs only in headline and column. Both lead to the high-score check, or to Stopped when the
 * wait for space fails.
 */
#include <string_view>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/text/text_field.hpp"
#include "platform/text/text_grid.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

// The headline, the money of the game, and the wait for space; then the high-score check.
ScreenId showFinalScreen(GameState& g, Services& s, int headlineColumn, std::string_view headline) {
  s.screen.ClearScreen();
  s.screen.SetTextColour(White);
  screens::printLine(s.screen, White, 10, headlineColumn, headline);
  MoveTextCursor(s.screen, 12, 27);
  PrintInField(s.screen, Translated(s, "Ker\x84tyt rahat:"), 15);
  // The money is only shown here and must stay in the state: checkHighScores ranks it next, and
  // the main menu sets it to 0 later.
  PrintNumber(s.screen, g.money);
  PrintText(s.screen, Translated(s, "mk"));
  EndLine(s.screen);
  s.keyboard.Await(Awaiting::GoOn);
  return s.keyboard.WaitFor(' ') ? ScreenId::CheckHighScores : ScreenId::Stopped;
}

}  // namespace

ScreenId showGameOver(GameState& g, Services& s) {
  return showFinalScreen(g, s, 30, Translated(s, "G A M E  O V E R"));
}

ScreenId showCompletion(GameState& g, Services& s) {
  return showFinalScreen(g, s, 20, Translated(s, "Onneksi olkoon! P\x84\x84sit pelin l\x84pi!"));
}

}  // namespace hk
