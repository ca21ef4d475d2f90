#pragma once
// A backend in front of another: every call passes on to the inner backend. The replay, the
// recorder and the frame dumps derive from it and change only the calls they are about.
#include "platform/backend/backend.hpp"

namespace hk {

class BackendRelay : public Backend {
 public:
  explicit BackendRelay(Backend& inner) : inner_(inner) {}

  InputItem pollInput() override { return inner_.pollInput(); }
  void waitForInput() override { inner_.waitForInput(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  double now() override { return inner_.now(); }
  void sleepUntil(double t) override { inner_.sleepUntil(t); }
  void present(const Screen& screen) override { inner_.present(screen); }
  void playTone(double hz, double soundSeconds, double silentSeconds) override {
    inner_.playTone(hz, soundSeconds, silentSeconds);
  }
  void paceFrame(double seconds) override { inner_.paceFrame(seconds); }
  void setAwaiting(Awaiting what) override { inner_.setAwaiting(what); }

 protected:
  Backend& inner() { return inner_; }

 private:
  Backend& inner_;
};

}  // namespace hk
