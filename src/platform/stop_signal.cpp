/*
 * Latches SIGINT and SIGTERM into one process-wide flag that stays set once raised.
 */
#include "platform/stop_signal.hpp"

#include <atomic>
#include <csignal>

namespace hk {

namespace {

std::atomic<bool> stopSignal{false};

extern "C" void OnStopSignal(int) {
  stopSignal.store(true);
}

}  // namespace

void InstallStopSignals() {
  // Zeroed sa_flags leave out SA_RESTART, so a signal can end a blocking call with EINTR.
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() {
  return stopSignal.load();
}

}  // namespace hk
