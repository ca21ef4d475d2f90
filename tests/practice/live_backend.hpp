#pragma once
// A live backend for sessions: the keys a player would press, queued as a script's items, and
// time that moves on with the frames of play and the waits; every picture presented is folded
// into a digest, with the ghost that the presentation was given beside it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "input/script.hpp"
#include "input/script_player.hpp"
#include "platform/backend/backend.hpp"
#include "platform/backend/presentation_extras.hpp"
#include "platform/surface/screen.hpp"

namespace hk::test {

// FNV-1a 64 of the surface's colour indices.
inline std::uint64_t SurfaceDigest(const Screen& screen) {
  std::uint64_t h = 1469598103934665603ull;
  const std::uint8_t* p = screen.pixels();
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

class LiveBackend : public Backend {
 public:
  // The player's keys as script text ("idle 10", "key up 3", "text ab"); the input ends after
  // them.
  explicit LiveBackend(const std::string& keys) : keys_(Parsed(keys)) {}

  const PresentationExtras* extras = nullptr;
  const GameState* watched = nullptr;
  bool keepDigests = false;
  std::vector<std::uint64_t> digests;  // at every present
  std::vector<GhostMark> ghosts;       // the ghost given with each present
  std::vector<GhostMark> taxis;        // where the watched state's taxi stood
  int polls = 0;
  std::vector<Awaiting> heard;  // every setAwaiting, in turn

  InputItem pollInput() override {
    ++polls;
    return keys_.next();
  }
  void waitForInput() override {}
  double secondsSinceMidnight() override { return 43200; }
  double now() override { return time_; }
  void sleepUntil(double t) override { time_ = std::max(time_, t); }
  void present(const Screen& screen) override {
    if (!keepDigests) return;
    digests.push_back(SurfaceDigest(screen));
    ghosts.push_back(extras != nullptr ? extras->ghost : GhostMark{});
    if (watched != nullptr) {
      taxis.push_back(
          {true, watched->taxiX, watched->taxiY, static_cast<std::uint8_t>(watched->facing)});
    }
  }
  void playTone(double, double, double) override {}
  void paceFrame(double seconds) override { time_ += seconds; }
  void setAwaiting(Awaiting what) override { heard.push_back(what); }

 private:
  static Script Parsed(const std::string& text) {
    Script script;
    std::string error;
    if (!ParseScript(text, script, error)) throw std::runtime_error(error);
    return script;
  }
  ScriptPlayer keys_;
  double time_ = 0;
};

}  // namespace hk::test
