#pragma once
// "Record": every input the game takes from the backend inside is written by a recorder as an
// input script, so that the run can be replayed headless.
#include "input/recorder.hpp"
#include "platform/backend.hpp"

namespace hk {

class RecordingBackend : public Backend {
 public:
  RecordingBackend(Backend& inner, InputRecorder& recorder) : inner_(inner), recorder_(recorder) {}

  InputItem pollInput() override {
    const InputItem item = inner_.pollInput();
    recorder_.Poll(item);
    return item;
  }
  void waitForInput() override {
    recorder_.KeyWait();
    inner_.waitForInput();
  }
  double secondsSinceMidnight() override {
    const double seconds = inner_.secondsSinceMidnight();
    recorder_.Clock(seconds);
    return seconds;
  }
  double now() override { return inner_.now(); }
  void sleepUntil(double t) override { inner_.sleepUntil(t); }
  void present(const Screen& screen) override { inner_.present(screen); }
  void playTone(double hz, double soundSeconds, double silentSeconds) override {
    inner_.playTone(hz, soundSeconds, silentSeconds);
  }
  void paceFrame(double seconds) override { inner_.paceFrame(seconds); }
  void setLineInput(bool on) override { inner_.setLineInput(on); }

 private:
  Backend& inner_;
  InputRecorder& recorder_;
};

}  // namespace hk
