#pragma once
// The system libraries under SDL print their own complaints on stderr: ALSA eight lines when
// there is no sound card, Wayland's client library one when it finds no compositor. The game
// says what matters in its own words, so those are kept quiet. The handlers are looked up among
// the libraries already loaded (SDL links them); where one is not there, nothing changes.
namespace hk {

// ALSA's error messages go nowhere from now on.
void QuietAlsa();

// While a QuietWayland lives, the Wayland client library's messages go nowhere; afterwards
// they go to stderr again, as they would by default.
class QuietWayland {
 public:
  QuietWayland();
  ~QuietWayland();
  QuietWayland(const QuietWayland&) = delete;
  QuietWayland& operator=(const QuietWayland&) = delete;
};

}  // namespace hk
