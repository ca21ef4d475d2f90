// The level intro, shown before every level and after every lost taxi, and the crash sequence
// that leads to it.
#include "game/intro.hpp"

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "levels/passwords.hpp"
#include "platform/text/catalogue.hpp"
#include "platform/text/text_field.hpp"
#include "platform/text/text_grid.hpp"

namespace hk {
namespace {

// "RATA" and the level number, and the level's password taken from the table.
void showLevelTitle(GameState& g, Screen& sc, const Catalogue& words) {
  sc.SetTextColour(White);
  MoveTextCursor(sc, 12, 32);
  PrintText(sc, Translated(words, "RATA"));
  PrintNumber(sc, g.level);
  EndLine(sc);
  // A level without a password (none in play) leaves the old one standing.
  if (auto password = passwordForLevel(g.level)) g.password = *password;
}

// The password in red, then nothing until space; every other key is taken and ignored.
// Returns false when the input ends during the wait.
bool showPasswordAndWait(GameState& g, Services& s) {
  Screen& sc = s.screen;
  sc.SetTextColour(Red);
  MoveTextCursor(sc, 14, 22);
  PrintInField(sc, Translated(s, "Salasana:"), 17);
  PrintText(sc, g.password);
  EndLine(sc);
  s.keyboard.Await(Awaiting::GoOn);
  if (!s.keyboard.WaitFor(' ')) return false;
  sc.ClearScreen();
  return true;
}

}  // namespace

ScreenId runLevelStart(GameState& g, Services& s) {
  // Past the last level: back to the first, with the last fare banked.
  if (g.level == 26) {
    g.level = 1.0f;
    g.password = passwordForLevel(1).value_or(std::string_view());
    g.money = g.money + g.meter;
    return ScreenId::Completion;
  }
  showLevelTitle(g, s.screen, s.catalogue);
  g.boxInsetX = 0.0f;
  g.boxInsetY = 0.0f;
  if (!showPasswordAndWait(g, s)) return ScreenId::Stopped;
  return ScreenId::PlayNewLevel;
}

ScreenId runCrash(GameState& g, Services& s) {
  s.screen.ClearScreen();
  g.taxisLeft = g.taxisLeft - 1.0f;

  g.taxiX = 300.0f;
  g.taxiY = 100.0f;
  g.velY = 0.0f;
  g.velX = 0.0f;
  g.passengerAboard = 0.0f;

  g.sweepPos = 0.0f;
  g.gearDown = 0.0f;
  g.walkerAX = 210.0f;
  g.walkerAY = 250.0f;
  g.walkerBX = 100.0f;
  g.walkerBY = 300.0f;
  g.chaserX = 0.0f;
  g.chaserY = 0.0f;
  g.boxInsetX = 0.0f;
  g.boxInsetY = 0.0f;
  g.box2InsetX = 630.0f;
  g.box2InsetY = 0.0f;

  showLevelTitle(g, s.screen, s.catalogue);
  if (!showPasswordAndWait(g, s)) return ScreenId::Stopped;
  return ScreenId::PlayResume;
}

}  // namespace hk
