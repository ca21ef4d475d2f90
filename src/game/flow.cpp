/*
 * Runs the program as a chain of screens: runProgram calls runScreen in a loop, and each pass
 * returns the screen that follows. The same GameState goes through every pass, so what one screen
 * leaves in it is what the next starts from. Of the two resets, one clears the whole record, the
 * other mainly the hazards, leaving money, level and settings alone.
 */
#include "game/flow.hpp"

#include "game/frame.hpp"
#include "game/intro.hpp"
#include "levels/passwords.hpp"
#include "scores/high_scores.hpp"
#include "screens/screens.hpp"

namespace hk {

void programStart(GameState& g, Services& s) {
  // Wipes every field to zero, so the start values must come after it.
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
  s.random.SeedRandom(static_cast<float>(s.backend.secondsSinceMidnight()));
  // Drawn after seeding, so the place depends on the time of day; a draw of 0.5 gives x 250.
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

ScreenId runScreen(ScreenId id, GameState& g, Services& s) {
  switch (id) {
    case ScreenId::ProgramStart:
      programStart(g, s);
      return ScreenId::CheckHighScores;
    case ScreenId::CheckHighScores:
      return checkHighScores(g, s);
    case ScreenId::PreMenuReset:
      preMenuReset(g, s);
      return ScreenId::MainMenu;
    case ScreenId::MainMenu:
      return runMainMenu(g, s);
    case ScreenId::Settings:
      return runSettingsScreen(g, s);
    case ScreenId::Story:
      return runStoryScreen(g, s);
    case ScreenId::PasswordEntry:
      return runPasswordScreen(g, s);
    case ScreenId::LevelStart:
      return runLevelStart(g, s);
    case ScreenId::PlayNewLevel:
      return runPlay(g, s, true);
    case ScreenId::PlayResume:
      return runPlay(g, s, false);
    case ScreenId::Crash:
      return runCrash(g, s);
    case ScreenId::GameOver:
      return showGameOver(g, s);
    case ScreenId::Completion:
      return showCompletion(g, s);
    case ScreenId::EndProgram:
    case ScreenId::Stopped:
      return id;  // the dispatcher ends on these
  }
  // Reached only if id holds none of the listed values.
  return ScreenId::Stopped;
}

ProgramEnd runProgram(GameState& g, Services& s, ScreenId first) {
  ScreenId id = first;
  ScreenId prev = first;
  while (id != ScreenId::EndProgram && id != ScreenId::Stopped) {
    // Stopped does not tell where the input ended: when MainMenu returns it, prev still holds
    // MainMenu.
    prev = id;
    id = runScreen(id, g, s);
  }
  if (id == ScreenId::Stopped) return {prev};
  s.EndProgram();
  return {ScreenId::EndProgram};
}

}  // namespace hk
