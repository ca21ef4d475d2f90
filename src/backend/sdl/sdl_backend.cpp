/*
 * Joins window, input, sound and clock into the backend the game calls. Events arrive through
 * pumpEvents or the two timed waits, and handleEvent passes them on or sets a flag. A pause or an
 * open help card holds the game inside pollInput or waitForInput until it ends or the program is
 * to close. Once closeRequested_ is set nothing here clears it, and pollInput then answers End
 * each time.
 */
#include "backend/sdl/sdl_backend.hpp"

#include <algorithm>

#include "backend/sdl/key_map.hpp"
#include "backend/sdl/x11_window.hpp"
#include "platform/backend/stop_signal.hpp"
#include "platform/help/help_card.hpp"
#include "platform/keys/keys.hpp"

namespace hk {

namespace {

// A key wait wakes at least this often, so that a stop signal is seen promptly.
constexpr int LongestWaitMs = 100;
// How long the first start's hint and a change of volume stay on the screen.
constexpr double HintSeconds = 8.0;
constexpr double VolumeSeconds = 1.5;
// In percentage points. The ends are clamped, so from 85 two steps up give 100, and one step down
// then gives 90.
constexpr int VolumeStep = 10;

}  // namespace

SdlBackend::SdlBackend(const WindowOptions& options)
    : keys_(options.keys), words_(options.words), volume_(std::clamp(options.volume, 0, 100)) {
  session_.emplace();
  // The window must exist before updateOverlay below, which hands it the first overlay. With mute,
  // audio_ stays empty, and its users test for that.
  video_.emplace(options);
  input_.emplace(options.keys);
  if (!options.mute) audio_.emplace(volume_);
  if (options.helpHint) {
    banner_ = HelpHint(keys_, *words_);
    bannerUntil_ = MonotonicSeconds() + HintSeconds;
  }
  updateOverlay();
}

SdlBackend::~SdlBackend() {
  Close();
}

// Takes things down in the reverse order of the constructor. The sound goes first, and its
// destructor may wait for the last note to fade. A second call does nothing, but the methods that
// use video_ or input_ must not be called afterwards.
void SdlBackend::Close() {
  audio_.reset();
  input_.reset();
  video_.reset();
  session_.reset();
}

void SdlBackend::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(e.window);
      break;
    case SDL_SYSWMEVENT:
      if (NoteX11Event(*e.syswm.msg)) closeRequested_ = true;
      break;
    case SDL_KEYDOWN:
      if (!IsFullscreenToggle(e.key.keysym.sym, e.key.keysym.mod)) {
        input_->keyDown(e.key);
      } else if (e.key.repeat == 0) {
        // Only the first press counts; otherwise holding F11 would flip the window back and forth.
        video_->toggleFullscreen();
      }
      break;
    case SDL_KEYUP:
      input_->keyUp(e.key);
      break;
    case SDL_TEXTINPUT:
      input_->typedText(e.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      input_->padEvent(e);
      break;
    default:
      break;
  }
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      video_->redraw();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // Another display may have another refresh rate.
      video_->updateRefreshPeriod();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A focus loss before this first gain does not pause. Coming back does not resume the flight
      // either: paused_ stays set until the Pause control clears it.
      hadFocus_ = true;
      input_->setFocused(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_->setFocused(false);
      // Looking elsewhere pauses the flight; a replay plays on.
      if (hadFocus_ && awaiting_ == Awaiting::Flight) paused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (awaiting_ == Awaiting::Flight) paused_ = true;
      break;
    default:
      break;
  }
}

void SdlBackend::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  // Comes after the events, so that releases in this batch have already been passed on.
  input_->queueRepeats();
  while (const std::optional<Control> control = input_->takeFrontEnd()) frontEnd(*control);
  // A window destroyed from outside ends the program as its close button does.
  if (StopSignalled() || X11WindowLost()) closeRequested_ = true;
  if (!banner_.empty() && MonotonicSeconds() >= bannerUntil_) banner_.clear();
  updateOverlay();
}

void SdlBackend::frontEnd(Control control) {
  switch (control) {
    case Control::Pause:
      paused_ = !paused_;
      break;
    case Control::Help:
      help_ = !help_;
      break;
    case Control::Quieter:
    case Control::Louder:
      // The level and its banner change even without sound. The banner replaces the first start's
      // hint if that is still showing.
      volume_ =
          std::clamp(volume_ + (control == Control::Louder ? VolumeStep : -VolumeStep), 0, 100);
      if (audio_) audio_->setVolume(volume_);
      banner_ = VolumeLine(volume_, *words_);
      bannerUntil_ = MonotonicSeconds() + VolumeSeconds;
      break;
    default:
      break;
  }
}

void SdlBackend::updateOverlay() {
  // Built afresh each time, so a closed card leaves nothing behind. Help wins over the pause mark,
  // which returns when the help closes during a pause.
  Overlay overlay;
  overlay.dim = paused_ || help_;
  if (help_) {
    overlay.card = CardLines(HelpCard(keys_, awaiting_, *words_));
  } else if (paused_) {
    overlay.card = PauseMark(keys_, *words_);
  }
  overlay.banner = banner_;
  video_->setOverlay(overlay);
}

void SdlBackend::holdWhilePaused() {
  while ((paused_ || help_) && !closeRequested_) {
    // Esc, Enter and Space close the help; no key pressed now reaches the game.
    while (input_->hasKeys()) {
      // Keys are taken out even when only paused, and are then thrown away.
      const InputItem key = input_->take();
      if (help_ &&
          (key.character == KeyEscape || key.character == KeyEnter || key.character == KeySpace)) {
        help_ = false;
      }
    }
    input_->dropKeys();
    updateOverlay();
    video_->presentIfDue();
    int timeout = LongestWaitMs;
    if (auto present = video_->untilHeldPresent()) {
      // Rounds up to whole milliseconds so as not to wake too early: 0.0042 s gives 5 ms. An
      // overdue present gives 1 ms.
      timeout = std::clamp(static_cast<int>(*present * 1000.0) + 1, 1, timeout);
    }
    SDL_Event e;
    // The wait removes the event from SDL's queue, so it must be handled here; pumpEvents would
    // not see it.
    if (SDL_WaitEventTimeout(&e, timeout)) handleEvent(e);
    pumpEvents();
  }
}

InputItem SdlBackend::pollInput() {
  pumpEvents();
  holdWhilePaused();
  // Tested after the hold, because a close request is one of the ways out of it.
  if (closeRequested_) return {InputItem::End, 0, 0};
  return input_->take();
}

void SdlBackend::waitForInput() {
  // Sleeps until a key arrives or the program is to end; the time-out only lets a held-back
  // present, a control's repeat and a stop signal through.
  for (;;) {
    pumpEvents();
    holdWhilePaused();
    // The key is left in the queue for the next pollInput.
    if (closeRequested_ || input_->hasKeys()) return;
    video_->presentIfDue();
    int timeout = LongestWaitMs;
    const auto wakeBefore = [&](double seconds) {
      // Can only shorten the wait: a present due in 0.0305 s cuts 100 ms to 31, and a repeat due
      // in 0.0125 s cuts that to 13.
      timeout = std::min(timeout, std::clamp(static_cast<int>(seconds * 1000.0) + 1, 1, timeout));
    };
    if (auto present = video_->untilHeldPresent()) wakeBefore(*present);
    if (auto repeat = input_->untilNextRepeat()) wakeBefore(*repeat);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) handleEvent(e);
  }
}

double SdlBackend::secondsSinceMidnight() {
  return LocalSecondsSinceMidnight();
}

double SdlBackend::now() {
  return MonotonicSeconds();
}

void SdlBackend::sleepUntil(double t) {
  video_->sleepShowing(t);
}

void SdlBackend::present(const Screen& screen) {
  video_->present(screen);
}

void SdlBackend::playTone(double hz, double soundSeconds, double silentSeconds) {
  if (audio_) audio_->playTone(hz, soundSeconds, silentSeconds);
}

void SdlBackend::paceFrame(double seconds) {
  video_->sleepShowing(pacer_.NextDeadline(MonotonicSeconds(), seconds));
}

void SdlBackend::setAwaiting(Awaiting what) {
  // Set before updateOverlay, since an open help card depends on what the game awaits. It also
  // decides whether losing the focus pauses.
  awaiting_ = what;
  input_->setAwaiting(what);
  updateOverlay();
}

}  // namespace hk
