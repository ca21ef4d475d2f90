#pragma once
// SDL started for the window and ended with it: the hints that fix its behaviour, video and
// events, the game controllers, the stop signals; the check that SDL reached a display the
// player can see.
#include <stdexcept>

namespace hk {

// SDL found no display the player can see and settled on a video driver that shows nothing
// (offscreen, dummy) without being asked to: the window would be invisible.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws std::runtime_error with SDL's own word on what failed.
[[noreturn]] void SdlFailure(const char* what);

class SdlSession {
 public:
  // Throws NoDisplay when there is no display to open a window on, std::runtime_error when
  // SDL fails.
  SdlSession();
  // Quits SDL: every window and device of it must be closed by then.
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace hk
