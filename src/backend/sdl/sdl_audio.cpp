#include "backend/sdl/sdl_audio.hpp"

#include <algorithm>
#include <cstddef>
#include <iostream>

#include "backend/sdl/library_noise.hpp"
#include "backend/window/frame_pacer.hpp"

namespace hk {

namespace {

constexpr int PreferredRate = 48000;
constexpr int AudioBufferSamples = 512;
// How long the last note may take to fade out when the game ends.
constexpr double FadeSeconds = 0.25;

// The gain of a volume: its square, so that the steps sound about even.
float Gain(int percent) {
  const float v = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return v * v;
}

}  // namespace

void SdlAudio::Callback(void* user, Uint8* stream, int bytes) {
  static_cast<SdlAudio*>(user)->render(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float));
}

void SdlAudio::render(float* out, std::size_t count) {
  synth_->Render(out, count);
  const float gain = gain_.load(std::memory_order_relaxed);
  if (gain != 1.0f) {
    for (std::size_t i = 0; i < count; ++i) out[i] *= gain;
  }
}

void SdlAudio::setVolume(int percent) {
  gain_.store(Gain(percent), std::memory_order_relaxed);
}

SdlAudio::SdlAudio(int volume) : gain_(Gain(volume)) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "holvikiituri: no sound: " << SDL_GetError() << "\n";
    return;
  }
  if (!open()) {
    std::cerr << "holvikiituri: no sound: " << SDL_GetError() << "\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

bool SdlAudio::open() {
  SDL_AudioSpec have{};
  if (!openAt(PreferredRate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, have)) return false;
  if (have.freq == PreferredRate) return true;
  // The device runs at a rate of its own: opened again, with a synth made for that rate.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  return openAt(have.freq, 0, have);
}

bool SdlAudio::openAt(int rate, int allowedChanges, SDL_AudioSpec& have) {
  // The synth is in place before the device can call it.
  synth_.emplace(rate);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = AudioBufferSamples;
  want.callback = Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowedChanges);
  if (device_ != 0) return true;
  synth_.reset();
  return false;
}

SdlAudio::~SdlAudio() {
  if (device_ == 0) return;
  // The last note fades out rather than being cut off.
  const double until = MonotonicSeconds() + FadeSeconds;
  while (!synth_->Silent() && MonotonicSeconds() < until) SDL_Delay(5);
  SDL_Delay(static_cast<Uint32>(1000 * AudioBufferSamples / synth_->sampleRate() + 5));
  SDL_CloseAudioDevice(device_);
  synth_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playTone(double hz, double soundSeconds, double silentSeconds) {
  if (synth_) synth_->Queue(hz, soundSeconds, silentSeconds);
}

}  // namespace hk
