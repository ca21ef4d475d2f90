#pragma once
// "Record": every input the game takes from the backend inside is written by a recorder as an
// input script, so that the run can be replayed headless.
#include "input/recorder.hpp"
#include "platform/backend/backend_relay.hpp"

namespace hk {

class RecordingBackend : public BackendRelay {
 public:
  RecordingBackend(Backend& inner, InputRecorder& recorder)
      : BackendRelay(inner), recorder_(recorder) {}

  InputItem pollInput() override {
    const InputItem item = inner().pollInput();
    recorder_.Poll(item);
    return item;
  }
  void waitForInput() override {
    recorder_.KeyWait();
    inner().waitForInput();
  }
  double secondsSinceMidnight() override {
    const double seconds = inner().secondsSinceMidnight();
    recorder_.Clock(seconds);
    return seconds;
  }

 private:
  InputRecorder& recorder_;
};

}  // namespace hk
