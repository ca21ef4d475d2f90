#pragma once
// A backend for tests: keys are queued by the test, the clock is stepped by the test, notes and
// presents are recorded. When the queue is empty a poll is idle, or End once `endWhenEmpty`.
#include <deque>
#include <string_view>
#include <vector>

#include "platform/backend/backend.hpp"
#include "platform/services.hpp"

namespace hk::test {

class TestBackend : public Backend {
 public:
  struct Tone {
    double hz, sound, silent;
  };

  void key(char c) { items.push_back({InputItem::Key, static_cast<std::uint8_t>(c), 0}); }
  void text(std::string_view s) {
    for (char c : s) key(c);
  }
  void extended(std::uint8_t scan) { items.push_back({InputItem::Key, 0, scan}); }
  void idle(int n = 1) {
    for (int i = 0; i < n; ++i) items.push_back({InputItem::Idle, 0, 0});
  }

  InputItem pollInput() override {
    ++polls;
    awaitedAtLastPoll = awaiting;
    if (items.empty()) return {endWhenEmpty ? InputItem::End : InputItem::Idle, 0, 0};
    InputItem it = items.front();
    items.pop_front();
    return it;
  }
  void waitForInput() override { ++waits; }
  double secondsSinceMidnight() override { return clock; }
  double now() override { return time; }
  void sleepUntil(double t) override {
    ++sleeps;
    if (t > time) time = t;
  }
  void present(const Screen&) override { ++presents; }
  void playTone(double hz, double sound, double silent) override {
    tones.push_back({hz, sound, silent});
  }
  void paceFrame(double) override { ++frames; }
  void setAwaiting(Awaiting what) override { awaiting = what; }

  std::deque<InputItem> items;
  bool endWhenEmpty = true;
  double clock = 0;
  double time = 0;
  int polls = 0, waits = 0, sleeps = 0, presents = 0, frames = 0;
  Awaiting awaiting = Awaiting::Nothing;
  Awaiting awaitedAtLastPoll = Awaiting::Nothing;
  std::vector<Tone> tones;
};

// A fresh set of services on a test backend.
struct TestRig {
  TestBackend backend;
  Services s{backend};
};

}  // namespace hk::test
