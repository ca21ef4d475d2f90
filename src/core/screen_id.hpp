#pragma once
// The screens of the program; each screen routine returns the next one to the dispatcher.
namespace hk {

enum class ScreenId {
  ProgramStart,
  CheckHighScores,
  PreMenuReset,
  MainMenu,
  Settings,
  Story,
  PasswordEntry,
  LevelStart,    // level 26 test and the level intro
  PlayNewLevel,  // level start values, then frames
  PlayResume,    // frames after a crash
  Crash,         // crash sequence and its intro
  GameOver,
  Completion,
  EndProgram,
  Stopped,  // the input was used up inside the screen that was running
};

}  // namespace hk
