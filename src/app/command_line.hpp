#pragma once
// The command line of the game.
#include <optional>
#include <string>

#include "inspect/frame_range.hpp"

namespace hk {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  int scale = 0;  // 0: the largest whole scale that fits the desktop
  bool mute = false;
  std::string fill;              // --fill: "whole" or "sharp"; "" for sharp
  std::string palette;           // --palette: a palette's name; "" for the standard one
  std::string language;          // --language: a catalogue's code; "" for the system's
  std::string playFile;          // --play
  std::string recordFile;        // --record
  std::string dumpScreen;        // --dump-screen (headless)
  std::string dumpState;         // --dump-state (headless)
  FrameRange dumpFrames;         // --dump-frames FIRST..LAST DIR (headless)
  std::string dumpFramesFolder;  // its DIR
  bool help = false;
  bool version = false;
};

// Parses argv. On a bad command line returns nothing and sets `error` to a one-line message.
std::optional<Options> ParseCommandLine(int argc, char** argv, std::string& error);
// The text of --help.
std::string HelpText();

}  // namespace hk
