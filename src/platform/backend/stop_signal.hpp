#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to stop: the handler only sets a flag, and the
// backends end the input at their next poll, so that a save under way is finished first.
namespace hk {

// Also sets SIGPIPE aside: a write to a pipe nobody reads fails with EPIPE instead.
void InstallStopSignals();
bool StopSignalled();

// A process group that a stop signal ends as well (a message box shown by a child process, which
// must not outlive the program); 0 for none.
void AlsoStop(int processGroup);

}  // namespace hk
