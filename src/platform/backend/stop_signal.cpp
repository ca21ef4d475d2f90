#include "platform/backend/stop_signal.hpp"

#include <atomic>
#include <csignal>

namespace hk {

namespace {

std::atomic<bool> stopSignal{false};
std::atomic<int> alsoStopped{0};

extern "C" void OnStopSignal(int) {
  stopSignal.store(true);
  const int group = alsoStopped.load();
  if (group > 0) kill(-group, SIGTERM);
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() {
  return stopSignal.load();
}

void AlsoStop(int processGroup) {
  alsoStopped.store(processGroup);
  if (processGroup > 0 && StopSignalled()) kill(-processGroup, SIGTERM);
}

}  // namespace hk
