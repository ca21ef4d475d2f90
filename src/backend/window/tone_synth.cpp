#include "backend/window/tone_synth.hpp"

#include <algorithm>
#include <cmath>

namespace hk {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double LowPassHz = 5000;  // takes the edge off the square's harmonics
constexpr double DcBlockHz = 10;

// Smooths a unit step of the wave at phase 0 so that its harmonics above the sample rate do not
// fold back as noise (two-sample polynomial band-limited step).
double StepCorrection(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {
  rampStep_ = static_cast<float>(1.0 / (RampSeconds * rate_));
  lowPassCoeff_ = static_cast<float>(1.0 - std::exp(-2.0 * Pi * LowPassHz / rate_));
  dcCoeff_ = static_cast<float>(1.0 - 2.0 * Pi * DcBlockHz / rate_);
}

void ToneSynth::Queue(double hz, double soundSeconds, double silentSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == Capacity) return;
  if (count_ == 0 && !active_) residue_ = 0;
  auto samples = [this](double seconds) {
    double exact = (seconds > 0 ? seconds : 0) * rate_ + residue_;
    double whole = std::floor(exact + 0.5);
    if (whole < 0) whole = 0;
    residue_ = exact - whole;
    return static_cast<std::uint64_t>(whole);
  };
  Segment s;
  s.hz = hz;
  s.soundSamples = samples(soundSeconds);
  s.silentSamples = samples(silentSeconds);
  ring_[(head_ + count_) % Capacity] = s;
  ++count_;
}

bool ToneSynth::takeNext() {
  if (count_ == 0) return false;
  current_ = ring_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return true;
}

bool ToneSynth::Silent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !active_ && count_ == 0 && gain_ == 0.0f;
}

void ToneSynth::Render(float* out, std::size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!active_ && count_ == 0 && gain_ == 0.0f && lowPass_ == 0.0f && dcOut_ == 0.0f) {
    std::fill(out, out + count, 0.0f);  // the long silences cost nothing
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    while (active_ && current_.soundSamples == 0 && current_.silentSamples == 0) {
      active_ = takeNext();
    }
    if (!active_) active_ = takeNext();
    bool sounding = false;
    if (active_) {
      if (current_.soundSamples > 0) {
        sounding = true;
        if (current_.hz > 0) hz_ = current_.hz;
        --current_.soundSamples;
      } else if (current_.silentSamples > 0) {
        --current_.silentSamples;
      }
      if (current_.soundSamples == 0 && current_.silentSamples == 0) active_ = false;
    }

    // The gate opens and closes through a short ramp, so no edge of the envelope clicks.
    if (sounding) {
      gain_ = std::fmin(1.0f, gain_ + rampStep_);
    } else {
      gain_ = std::fmax(0.0f, gain_ - rampStep_);
    }

    float x = 0;
    if (gain_ > 0 && hz_ > 0) {
      const double dt = std::fmin(hz_ / rate_, 0.5);
      double wave = phase_ < 0.5 ? 1.0 : -1.0;
      wave += StepCorrection(phase_, dt);
      double half = phase_ + 0.5;
      if (half >= 1.0) half -= 1.0;
      wave -= StepCorrection(half, dt);
      x = static_cast<float>(wave) * gain_;
    }
    if (hz_ > 0) {
      phase_ += hz_ / rate_;
      phase_ -= std::floor(phase_);
    }

    lowPass_ += lowPassCoeff_ * (x - lowPass_);
    // A high-pass far below the lowest note keeps the output centred on zero.
    float y = lowPass_ - dcIn_ + dcCoeff_ * dcOut_;
    dcIn_ = lowPass_;
    dcOut_ = y;
    if (std::fabs(dcOut_) < 1e-7f) dcOut_ = 0;  // no denormals in the long silences
    if (std::fabs(lowPass_) < 1e-7f) lowPass_ = 0;
    out[i] = y * Level;
  }
}

}  // namespace hk
