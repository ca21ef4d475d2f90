/*
 * Maps a screen id to the fixed routine name that the state dump prints; the strings are literals,
 * so callers may keep the pointer.
 */
#include "inspect/screen_names.hpp"

#include "core/screen_id.hpp"

namespace hk {

const char* ScreenRoutineName(ScreenId id) {
  switch (id) {
    case ScreenId::ProgramStart:
      return "programStart";
    case ScreenId::CheckHighScores:
      return "checkHighScores";
    case ScreenId::PreMenuReset:
      return "preMenuReset";
    case ScreenId::MainMenu:
      return "runMainMenu";
    case ScreenId::Settings:
      return "runSettingsScreen";
    case ScreenId::Story:
      return "runStoryScreen";
    case ScreenId::PasswordEntry:
      return "runPasswordScreen";
    case ScreenId::LevelStart:
    // Shares the name of LevelStart, so the name alone does not tell a crash from a level's start.
    case ScreenId::Crash:
      return "levelIntro";
    case ScreenId::PlayNewLevel:
    case ScreenId::PlayResume:
      return "play";
    case ScreenId::GameOver:
      return "showGameOver";
    case ScreenId::Completion:
      return "showCompletion";
    case ScreenId::EndProgram:
      return "endProgram";
    case ScreenId::Stopped:
      return "stopped";
  }
  // Reached only by a value without a case above.
  return "unknown";
}

}  // namespace hk
