#pragma once
// The tones through SDL's audio: the default output device, fed by the tone synth from SDL's
// audio thread. Without a device the game plays on silently, after one line that says so.
#include <SDL.h>

#include <atomic>
#include <optional>

#include "backend/window/tone_synth.hpp"

namespace hk {

class SdlAudio {
 public:
  // `volume` from 0 to 100 per cent.
  explicit SdlAudio(int volume);
  // Lets the last note fade out, then closes the device.
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Queues a note for the audio thread; nothing without a device.
  void playTone(double hz, double soundSeconds, double silentSeconds);
  // The volume from now on, 0 to 100 per cent.
  void setVolume(int percent);

 private:
  // Opens the device at 48 kHz, or at the rate it runs at when that is another; false when
  // there is none.
  bool open();
  // Opens the device at `rate` with a synth for that rate; `have` is what the device took.
  bool openAt(int rate, int allowedChanges, SDL_AudioSpec& have);
  // The audio thread's call: the synth's samples at the volume.
  void render(float* out, std::size_t count);
  static void Callback(void* user, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  // Read by the audio thread from the moment the device opens: it stays in place until the
  // device is closed.
  std::optional<ToneSynth> synth_;
  std::atomic<float> gain_{1.0f};
};

}  // namespace hk
