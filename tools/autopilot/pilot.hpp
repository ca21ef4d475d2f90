#pragma once
// Pieces of the autopilot: a backend that is handed one key per poll, snapshots of everything
// a frame of play reads, and the writing of key sequences as input scripts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "input/key_names.hpp"
#include "input/script.hpp"
#include "platform/services.hpp"

namespace hk::pilot {

// The keys of play; one of them (or none) per frame.
enum Act : std::uint8_t { None, Up, Down, Left, Right, Space, ActCount };

inline const char* ActName(Act a) {
  static const char* names[] = {"idle", "up", "down", "left", "right", "space"};
  return names[a];
}

// The key event of an act, idle for None: an act's name is its key's name in input scripts.
inline InputItem ActItem(Act a) {
  static const std::array<InputItem, ActCount> items = [] {
    std::array<InputItem, ActCount> v{};
    for (int i = None + 1; i < ActCount; ++i) v[i] = NamedKeyItem(ActName(static_cast<Act>(i)));
    return v;
  }();
  return items[a];
}

// Plays its script like the headless backend until `piloting` is set; from then on every poll
// takes the one item in `next` (idle when none was given) and never reports the end of input.
class PilotBackend : public HeadlessBackend {
 public:
  explicit PilotBackend(Script script = {}) : HeadlessBackend(std::move(script)) {}
  InputItem pollInput() override {
    if (!piloting) return HeadlessBackend::pollInput();
    InputItem it = next;
    next = {};
    return it;
  }
  bool piloting = false;
  InputItem next{};
};

// Backend and services for one line of simulation.
struct Sim {
  PilotBackend backend;
  Services s{backend};
  Sim() { backend.piloting = true; }
};

// Everything that play reads and writes: the state, the surface and the random numbers. The
// tune queue only makes sounds and does not steer the game.
struct Snapshot {
  GameState g;
  Screen screen;
  RandomNumbers random;
};

inline void Save(Snapshot& snap, const GameState& g, const Services& s) {
  snap.g = g;
  snap.screen = s.screen;
  snap.random = s.random;
}

inline void Restore(const Snapshot& snap, GameState& g, Services& s) {
  g = snap.g;
  s.screen = snap.screen;
  s.random = snap.random;
}

// Script lines for frames of keys: runs of one key become "key NAME N", runs of no key
// "idle N".
inline std::string FrameLines(const std::vector<Act>& frames) {
  std::string out;
  for (std::size_t i = 0; i < frames.size();) {
    std::size_t j = i;
    while (j < frames.size() && frames[j] == frames[i]) ++j;
    const std::size_t n = j - i;
    if (frames[i] == None) {
      out += "idle " + std::to_string(n) + "\n";
    } else {
      out += std::string("key ") + ActName(frames[i]);
      if (n > 1) out += " " + std::to_string(n);
      out += "\n";
    }
    i = j;
  }
  return out;
}

}  // namespace hk::pilot
