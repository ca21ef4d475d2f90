#pragma once
// The tone output's sound: queued notes rendered as a soft square wave, timed by the samples
// themselves. No SDL here; the audio callback of the window calls Render.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace hk {

class ToneSynth {
 public:
  explicit ToneSynth(int sampleRate);

  // Appends a note: a square wave of hz for soundSeconds, then silence for silentSeconds.
  // Safe to call from any thread; a full queue drops the note (the tune player never lets
  // more than a few dozen wait).
  void Queue(double hz, double soundSeconds, double silentSeconds);

  // Fills `out` with the next `count` mono samples in -1..1.
  void Render(float* out, std::size_t count);

  // True when nothing is queued or sounding any more.
  bool Silent();

  int sampleRate() const { return rate_; }

  // Peak level of a steady tone, well below full scale.
  static constexpr float Level = 0.25f;
  // Length of the fade where a tone starts and stops.
  static constexpr double RampSeconds = 0.003;

 private:
  struct Segment {
    double hz;
    std::uint64_t soundSamples;
    std::uint64_t silentSamples;
  };
  static constexpr std::size_t Capacity = 128;

  bool takeNext();  // moves the oldest queued note into current_; the lock is held by caller

  int rate_;
  std::mutex mutex_;
  Segment ring_[Capacity] = {};
  std::size_t head_ = 0, count_ = 0;
  double residue_ = 0;  // rounding carried from one note length to the next

  // Audio thread only.
  Segment current_{0, 0, 0};
  bool active_ = false;
  double phase_ = 0;  // 0..1, continuous across notes
  double hz_ = 0;
  float gain_ = 0;
  float rampStep_;
  float lowPass_ = 0, lowPassCoeff_;
  float dcIn_ = 0, dcOut_ = 0, dcCoeff_;
};

}  // namespace hk
