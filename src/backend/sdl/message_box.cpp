#include "backend/sdl/message_box.hpp"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/backend/stop_signal.hpp"

namespace hk {

namespace {

constexpr char BoxTitle[] = "HOLVIKIITURI";

}  // namespace

void ShowErrorBox(const std::string& line) {
  // SDL shows the box from a process of its own and waits for it there; a stop signal to the
  // game would end the game and leave the box on the screen. So the box is shown from a child
  // in a process group of its own, which the stop signal ends too. The stop signals wait until
  // each side is ready for them.
  InstallStopSignals();
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, &before);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    // The box, unlike the game, simply ends at a stop signal.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, BoxTitle, line.c_str(), nullptr);
    _exit(0);
  }
  if (child > 0) {
    setpgid(child, child);  // here as well as in the child, whichever runs first
    AlsoStop(child);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, BoxTitle, line.c_str(), nullptr);
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  AlsoStop(0);
}

}  // namespace hk
