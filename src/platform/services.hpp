#pragma once
// The platform services that game code is handed, explicitly, in every call.
#include "platform/backend/backend.hpp"
#include "platform/files/file_store.hpp"
#include "platform/files/sequential_file.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/random/random_numbers.hpp"
#include "platform/sound/tunes.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"

namespace hk {

struct Services {
  // The game's files are those of the working folder, or those of `files`, which outlives
  // the services.
  explicit Services(Backend& b) : backend(b), keyboard(b, screen), tunes(b) {}
  Services(Backend& b, FileStore& files) : backend(b), keyboard(b, screen), tunes(b), file(files) {}

  Backend& backend;
  Screen screen;
  Keyboard keyboard;
  TunePlayer tunes;
  RandomNumbers random;
  SequentialFile file;
  // The language the screens print in; Finnish unless the program chose another.
  Catalogue catalogue;

  // Waits for queued notes, closes the open file; the caller then ends the program.
  void EndProgram();
};

// A message in the language of the services' catalogue.
inline std::string_view Translated(const Services& s, std::string_view message) {
  return s.catalogue.translate(message);
}

}  // namespace hk
