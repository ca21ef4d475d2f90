#pragma once
// SIGINT and SIGTERM as a request to stop: the handler only sets a flag, and the backends end
// the input at their next poll, so that a save under way is finished first.
namespace hk {

void InstallStopSignals();
bool StopSignalled();

}  // namespace hk
