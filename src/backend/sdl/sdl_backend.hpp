#pragma once
// The game's backend in an SDL2 window: the surface through the palette into a streaming
// texture (or, when the renderer would draw on the processor anyway, straight into the
// window's own pixels), the keyboard and game controllers as key events, the note queue as a
// square wave, frames on a steady pace.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/window/frame_pacer.hpp"
#include "backend/window/surface_paint.hpp"
#include "backend/window/tone_synth.hpp"
#include "platform/backend/backend.hpp"
#include "platform/keys/pad_keys.hpp"

namespace hk {

// The largest whole multiple of 640 x 480 that fits an area (with room for a title bar), at
// least 1.
int FittingScale(int usableWidth, int usableHeight);

// How the window opens.
struct WindowOptions {
  int scale = 0;  // 0, or one that does not fit: the largest whole scale that fits the desktop
  bool fullscreen = false;
  bool mute = false;
  // The window's icon, iconSize x iconSize colour indices of the standard palette, row by row;
  // an index past the palette is transparent. No icon when empty.
  std::vector<std::uint8_t> icon;
  int iconSize = 0;
};

// SDL found no display the player can see and settled on a video driver that shows nothing
// (offscreen, dummy) without being asked to: the window would be invisible.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
  void setLineInput(bool on) override;

  // Lets the last note fade out, then closes the window: the program is about to end.
  void Close();

  // Monotonic time at which the last present reached the renderer (for measurements).
  double lastPresentTime() const { return lastPresent_; }

 private:
  void pumpEvents();
  void handleEvent(const SDL_Event& e);
  void toggleFullscreen();
  void presentNow();
  void presentWithRenderer(const std::uint8_t* src);
  // Paints the changed rows (all of them when `full`) into the window surface and sends them.
  void presentToSurface(const std::uint8_t* src, bool full);
  // True when the picture should not go through a renderer: asked for, or the renderer that
  // was made draws on the processor.
  bool chooseSurface();
  // Presents a present that was held back, once a refresh has passed since the last one.
  void presentIfDue();
  // Sleeps until t, showing a held-back present on the way.
  void sleepShowing(double t);
  void updateRefreshPeriod();
  void openAudio();
  void setIcon(const WindowOptions& options);
  // Game controllers: plugged in, pulled out, a button or the stick, held ones repeating.
  void openPad(int deviceIndex);
  void closePad(SDL_JoystickID id);
  void handlePadEvent(const SDL_Event& e);
  void queueRepeats();
  // Seconds until a held control repeats, if one is held.
  std::optional<double> untilNextRepeat() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint32_t palette_[16] = {};  // ARGB8888

  // The surface path (no renderer): the window surface and the palette in its pixel format;
  // `staging_` is an ARGB8888 copy for window surfaces of another pixel size.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  std::uint32_t surfaceFormat_ = 0;
  std::uint32_t surfacePalette_[16] = {};
  SDL_Surface* staging_ = nullptr;
  std::vector<PixelRect> changed_;
  std::vector<SDL_Rect> rects_;

  const Screen* screen_ = nullptr;
  bool held_ = false;                // a present waits for the next refresh
  bool redraw_ = true;               // the window needs its picture again, changed or not
  std::vector<std::uint8_t> shown_;  // the surface as last presented
  double lastPresent_ = -1e9;
  double refreshPeriod_ = 1.0 / 60.0;

  FramePacer pacer_;
  std::deque<InputItem> keys_;
  bool lineInput_ = false;
  bool closeRequested_ = false;

  struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    PadKeys keys;
  };
  std::vector<Pad> pads_;

  SDL_AudioDeviceID audio_ = 0;
  std::unique_ptr<ToneSynth> synth_;
};

// Shows an error in a message box, for a player who started the game from a launcher. A stop
// signal takes the box down with the program.
void ShowErrorBox(const std::string& line);

}  // namespace hk
