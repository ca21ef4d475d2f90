#pragma once
// The platform services that game code is handed, explicitly, in every call.
#include "platform/backend.hpp"
#include "platform/keyboard.hpp"
#include "platform/random_numbers.hpp"
#include "platform/screen.hpp"
#include "platform/sequential_file.hpp"
#include "platform/tunes.hpp"

namespace hk {

struct Services {
  explicit Services(Backend& b) : backend(b), keyboard(b, screen), tunes(b) {}

  Backend& backend;
  Screen screen;
  Keyboard keyboard;
  TunePlayer tunes;
  RandomNumbers random;
  SequentialFile file;

  // Waits for queued notes, closes the open file; the caller then ends the program.
  void EndProgram();
};

}  // namespace hk
