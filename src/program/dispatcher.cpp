/*
 * Drives the program as a chain of screens: runScreen calls the routine for one id and gives back
 * the id that follows, and runProgram feeds that back in until EndProgram or Stopped comes up. The
 * screens pass data to each other through the one GameState.
 */
#include "program/dispatcher.hpp"

#include "core/screen_id.hpp"
#include "game/frame.hpp"
#include "game/intro.hpp"
#include "scores/high_scores.hpp"
#include "screens/screens.hpp"

namespace hk {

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
  // A value that no case names ends the chain like Stopped.
  return ScreenId::Stopped;
}

ProgramEnd runProgram(GameState& g, Services& s, ScreenId first, ScreenId* running) {
  ScreenId id = first;
  ScreenId prev = first;
  while (id != ScreenId::EndProgram && id != ScreenId::Stopped) {
    prev = id;
    // Set before the routine starts, so that a poll made inside it already sees its own id.
    if (running) *running = id;
    id = runScreen(id, g, s);
  }
  // `prev` is the screen that returned Stopped: a main menu whose input ends gives {MainMenu}. The
  // services' EndProgram is called only when the program ended its own way.
  if (id == ScreenId::Stopped) return {prev};
  s.EndProgram();
  return {ScreenId::EndProgram};
}

}  // namespace hk
