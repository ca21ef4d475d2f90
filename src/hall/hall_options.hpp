#pragma once
// The hall's command line:
//   holvikiituri-hall --listen HOST:PORT --store STORE [--site DIR] [--runs-per-minute N]
//                     [--workers N] [--header-seconds N] [--body-seconds N]
//   holvikiituri-hall --store STORE --remove ID
#include <cstdint>
#include <optional>
#include <string>

#include "hall/hall_server.hpp"

namespace hk {

struct HallOptions {
  HallSettings settings;
  std::string store;                   // sqlite:PATH or postgresql://...
  std::optional<std::int64_t> remove;  // --remove ID: take that entry off the board, then end
  bool help = false;
  bool version = false;
};

// The options, or nothing with `error` saying what is wrong.
std::optional<HallOptions> ParseHallOptions(int argc, char** argv, std::string& error);
std::string HallUsage();

}  // namespace hk
