#pragma once
// What a window or a page may show beside the game's picture, never in it: the outline of a
// ghost's taxi over the picture and a line of text outside it. Nothing of it reaches the
// surface, so no rule of the game can see it. The program's top fills it in; a backend that
// shows it reads it at each present.
#include <cstdint>
#include <string>
#include <utility>

namespace hk {

// Where a ghost's taxi stands: the corner of its body as the game keeps it (taxiX, taxiY) and
// which way it faces (1 left, 2 right).
struct GhostMark {
  bool shown = false;
  float x = 0, y = 0;
  std::uint8_t facing = 1;

  bool operator==(const GhostMark&) const = default;
};

struct PresentationExtras {
  GhostMark ghost;
  // One line of news outside the picture, UTF-8 (a level's time, what a practice run keeps);
  // counted up at every change.
  std::string status;
  std::uint32_t statusChanges = 0;

  void setStatus(std::string text) {
    status = std::move(text);
    ++statusChanges;
  }
};

}  // namespace hk
