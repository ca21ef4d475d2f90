#pragma once
// The game's backend in an SDL2 window: the window and its presents (sdl_video), the keyboard
// and game controllers as key events (sdl_input), the note queue as a square wave
// (sdl_audio), frames on a steady pace. This class puts them together behind the Backend seam,
// hands each SDL event to the part it concerns, and keeps what the front end adds: the pause
// (the Pause key, P, the controller's Start in flight, and in flight the loss of a focus the
// window had), the help card, the volume and the hints, shown over the picture.
#include <SDL.h>

#include <optional>
#include <string>

#include "backend/sdl/sdl_audio.hpp"
#include "backend/sdl/sdl_input.hpp"
#include "backend/sdl/sdl_session.hpp"
#include "backend/sdl/sdl_video.hpp"
#include "backend/sdl/sdl_window.hpp"
#include "backend/window/frame_pacer.hpp"
#include "platform/backend/backend.hpp"

namespace hk {

class SdlBackend : public Backend {
 public:
  // Opens the window (and the audio unless muted); throws NoDisplay when there is no display to
  // open it on, std::runtime_error when SDL fails.
  explicit SdlBackend(const WindowOptions& options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  double now() override;
  void sleepUntil(double t) override;
  void present(const Screen& screen) override;
  void playTone(double hz, double soundSeconds, double silentSeconds) override;
  void paceFrame(double seconds) override;
  void setAwaiting(Awaiting what) override;

  // Lets the last note fade out, then closes the window and SDL: the program is about to end,
  // and nothing but the destructor comes after.
  void Close();

  // Monotonic time at which the last present reached the renderer (for measurements).
  double lastPresentTime() const { return video_->lastPresentTime(); }

  // Whether the game is held: paused, or the help card is up.
  bool paused() const { return paused_; }
  bool helpShown() const { return help_; }
  // The volume now, 0 to 100 per cent (the volume keys change it).
  int volume() const { return volume_; }

 private:
  // Takes every event waiting, the repeats of held controls that are due, and a stop signal
  // or a window destroyed from outside as a request to close.
  void pumpEvents();
  void handleEvent(const SDL_Event& e);
  void handleWindowEvent(const SDL_WindowEvent& e);
  // One of the front end's controls was pressed.
  void frontEnd(Control control);
  // While paused or showing the help, waits here with the picture marked: the game's time
  // stands still, and keys pressed meanwhile are not the game's.
  void holdWhilePaused();
  // What the window shows over the picture now.
  void updateOverlay();

  // Opened in this order, closed in the other.
  std::optional<SdlSession> session_;
  std::optional<SdlVideo> video_;
  std::optional<SdlInput> input_;
  std::optional<SdlAudio> audio_;  // none when muted

  FramePacer pacer_;
  bool closeRequested_ = false;

  KeyMap keys_;
  const Catalogue* words_;
  Awaiting awaiting_ = Awaiting::Nothing;
  bool paused_ = false;
  bool help_ = false;
  bool hadFocus_ = false;  // a window that never had the focus runs on without it
  int volume_;
  std::string banner_;  // the hint or the volume, shown until bannerUntil_
  double bannerUntil_ = 0;
};

}  // namespace hk
