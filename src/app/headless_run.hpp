#pragma once
// The headless run: an input script played through the whole program, then the dumps.
#include <memory>
#include <string>

#include "app/command_line.hpp"
#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "input/script.hpp"
#include "platform/files/file_store.hpp"
#include "platform/services.hpp"

namespace hk {

// Plays options.playFile headless and writes the dumps asked for; returns the exit status.
int RunHeadless(const Options& options);

// What a script played headless ends with.
struct HeadlessEnd {
  // The screen that was running when the input ended, EndProgram when the program ended its
  // own way, Stopped when an error report stopped it.
  ScreenId waiting = ScreenId::Stopped;
  int errorNumber = 0;  // the report that stopped the program, 0 when none
  std::string error;    // its line
  std::unique_ptr<GameState> state;
  // The run's services and backend, kept so that the final screen need not be copied.
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<Services> services;

  const Screen& screen() const { return services->screen; }

  HeadlessEnd() = default;
  HeadlessEnd(HeadlessEnd&&) = default;
  HeadlessEnd& operator=(HeadlessEnd&&) = delete;  // the services refer to the backend
  ~HeadlessEnd() = default;                        // the services go before the backend
};

// Plays `script` through the whole program on the headless backend, with the game's files in
// `files` (a MemoryFiles seeded with taxi.top gives the run a table of its own), which must
// outlive the result. Runs with stores of their own may go on at once on threads.
HeadlessEnd PlayHeadless(Script script, FileStore& files);

}  // namespace hk
