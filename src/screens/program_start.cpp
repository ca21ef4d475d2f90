// The program's start and the reset before each visit of the main menu.
#include "levels/passwords.hpp"
#include "platform/random/random_numbers.hpp"
#include "screens/screens.hpp"

namespace hk {

void programStart(GameState& g, Services& s) {
  // Clears everything, the high scores included; the CheckHighScores screen that follows loads
  // them from the file.
  g = GameState{};
  s.screen.InitScreen();
  g.detail = 3;
  g.level = 1;
  g.password = *passwordForLevel(1);
  g.slowdown = 0;
  g.money = 0;
}

void preMenuReset(GameState& g, Services& s) {
  s.screen.ClearScreen();
  s.screen.InitScreen();
  // The seeding must come before the two draws below, so that they depend on the clock reading.
  s.random.SeedRandom(static_cast<float>(s.backend.secondsSinceMidnight()));
  // A whole number of the range: a draw of 0.5 gives 250.
  g.ballAX = static_cast<float>(Floor(500 * s.random.Random()));
  g.ballBX = static_cast<float>(Floor(500 * s.random.Random()));
  g.ballAY = 50;
  g.ballBY = 50;
  g.arcStart = 1.5f;
  g.arcEnd = 0;
  g.sweepPos = 0;
  g.meterTick = 0;
  g.walkerAX = 210;
  g.walkerAY = 250;
  g.walkerBX = 100;
  g.walkerBY = 300;
  g.menuCursor = 1;
  g.boxInsetX = 0;
  g.boxInsetY = 0;
  g.box2InsetX = 630;
  g.box2InsetY = 0;
}

}  // namespace hk
