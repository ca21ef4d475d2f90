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
  // A closed terminal asks the program to stop as SIGTERM does.
  sigaction(SIGHUP, &action, nullptr);
  // A pipe whose reader has gone fails the write that meets it (EPIPE), which is reported as
  // any failed write is, instead of ending the program without a word.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopSignalled() {
  return stopSignal.load();
}

void AlsoStop(int processGroup) {
  alsoStopped.store(processGroup);
  if (processGroup > 0 && StopSignalled()) kill(-processGroup, SIGTERM);
}

}  // namespace hk
