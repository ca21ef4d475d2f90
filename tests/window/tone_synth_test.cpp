#include "backend/window/tone_synth.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace hk {
namespace {

constexpr int Rate = 48000;

std::vector<float> Render(ToneSynth& synth, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
  // In pieces of an audio buffer, as the device asks for them.
  for (std::size_t i = 0; i < out.size(); i += 512) {
    synth.Render(out.data() + i, std::min<std::size_t>(512, out.size() - i));
  }
  return out;
}

std::size_t At(double seconds) {
  return static_cast<std::size_t>(seconds * Rate);
}

double Rms(const std::vector<float>& v, double from, double to) {
  double sum = 0;
  for (std::size_t i = At(from); i < At(to); ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(At(to) - At(from)));
}

// Rising zero crossings per second over a stretch of the wave.
double Frequency(const std::vector<float>& v, double from, double to) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = At(from) + 1; i < At(to); ++i) {
    if (v[i - 1] < 0 && v[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * double(Rate) / double(last - first);
}

// The two tunes of the game: a bounce at 528.2 Hz and the run-over passenger at 132.0 Hz.
TEST(ToneSynth, NotesSoundAtTheirFrequencyForTheirTimeThenFallSilent) {
  struct Case {
    double hz, sound, silent;
  } cases[] = {
      {1193180.0 / 2259, 0.0790, 0.0103},
      {1193180.0 / 9039, 0.4377, 0.0618},
      {1193180.0 / 18078, 0.2, 0.05},        // the lowest note of the scale
      {1193180.0 / (9642 >> 6), 0.1, 0.02},  // the highest, near 8 kHz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    ToneSynth synth(Rate);
    synth.Queue(c.hz, c.sound, c.silent);
    const std::vector<float> v = Render(synth, c.sound + c.silent + 0.3);
    EXPECT_NEAR(Frequency(v, 0.01, c.sound - 0.005), c.hz, c.hz * 0.01);
    EXPECT_GT(Rms(v, 0.01, c.sound - 0.005), 0.03);
    // Silent from the end of the fade on (the filters' tail is far below hearing).
    EXPECT_LT(Rms(v, c.sound + 0.01, c.sound + c.silent + 0.3), 0.002);
    EXPECT_TRUE(synth.Silent());
  }
}

TEST(ToneSynth, LevelStaysWellBelowFullScaleWithoutOffsetOrClicks) {
  for (double hz : {66.0, 132.0, 528.2, 2000.0, 7500.0}) {
    SCOPED_TRACE(hz);
    ToneSynth synth(Rate);
    synth.Queue(hz, 0.5, 0.1);
    const std::vector<float> v = Render(synth, 0.7);
    float peak = 0, startPeak = 0, tailPeak = 0;
    double sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      peak = std::max(peak, std::fabs(v[i]));
      sum += v[i];
      if (i < At(0.0005)) startPeak = std::max(startPeak, std::fabs(v[i]));
      if (i > At(0.5 + ToneSynth::RampSeconds + 0.03))
        tailPeak = std::max(tailPeak, std::fabs(v[i]));
    }
    EXPECT_LT(peak, 0.5f);
    // No DC offset: the mean over the whole note is a tiny fraction of the level.
    EXPECT_LT(std::fabs(sum / double(v.size())), 0.005);
    // The tone fades in and out instead of starting and stopping mid-wave, which would click;
    // what the high-pass leaves behind dies away within a few tens of milliseconds.
    EXPECT_LT(startPeak, 0.3f * ToneSynth::Level);
    EXPECT_LT(tailPeak, 0.05f * ToneSynth::Level);
  }
}

TEST(ToneSynth, QueuedNotesFollowEachOtherOnTheSampleClock) {
  ToneSynth synth(Rate);
  // Five bounces in a row, as five frames in a row would start them.
  for (int i = 0; i < 5; ++i) synth.Queue(528.2, 0.0790, 0.0103);
  synth.Queue(132.0, 0.2, 0.0);
  const std::vector<float> v = Render(synth, 1.0);
  for (int i = 0; i < 5; ++i) {
    const double start = i * 0.0893;
    SCOPED_TRACE(i);
    EXPECT_GT(Rms(v, start + 0.01, start + 0.07), 0.03);
    EXPECT_LT(Rms(v, start + 0.0815, start + 0.0893), 0.03);  // the gap between the notes
  }
  EXPECT_NEAR(Frequency(v, 5 * 0.0893 + 0.02, 5 * 0.0893 + 0.19), 132.0, 1.5);
  EXPECT_LT(Rms(v, 5 * 0.0893 + 0.21, 1.0), 0.002);
}

TEST(ToneSynth, ANoteAfterSilenceStartsWhenQueued) {
  ToneSynth synth(Rate);
  std::vector<float> quiet = Render(synth, 0.1);
  for (float x : quiet) EXPECT_EQ(x, 0.0f);
  synth.Queue(440.0, 0.05, 0.0);
  const std::vector<float> v = Render(synth, 0.1);
  EXPECT_GT(Rms(v, 0.005, 0.045), 0.03);
  EXPECT_LT(Rms(v, 0.06, 0.1), 0.002);
}

// The game thread queues notes while the audio device's thread renders them, as in the window.
// Every note sounds once, whole, in its turn; run under ThreadSanitizer this also checks that
// the two threads share the queue only under its lock.
TEST(ToneSynth, NotesQueuedWhileAnotherThreadRendersAllSound) {
  constexpr int Notes = 40;
  constexpr double Sound = 0.015, Silence = 0.025;
  ToneSynth synth(Rate);
  std::atomic<bool> queued{false};
  std::thread game([&] {
    for (int i = 0; i < Notes; ++i) {
      synth.Queue(1000.0, Sound, Silence);
      (void)synth.Silent();  // the window asks this while it waits for the last note
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    queued = true;
  });

  // The audio thread's side, faster than real time: buffers of 512 samples, measured in blocks
  // of 1 ms. A note starts where a loud block follows at least five quiet ones.
  constexpr std::size_t Block = Rate / 1000;
  std::vector<float> buffer(512);
  double blockSum = 0;
  std::size_t inBlock = 0, tailLeft = std::size_t(0.1 * Rate);
  int quietBlocks = 5, onsets = 0, loudBlocks = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tailLeft > 0 && std::chrono::steady_clock::now() < giveUp) {
    const bool silent = synth.Silent();
    if (silent && !queued.load()) std::this_thread::yield();  // a buffer of silence, as it waits
    synth.Render(buffer.data(), buffer.size());
    if (silent && queued.load()) tailLeft -= std::min(tailLeft, buffer.size());
    for (float x : buffer) {
      blockSum += double(x) * x;
      if (++inBlock < Block) continue;
      const double rms = std::sqrt(blockSum / Block);
      if (rms > 0.03) {
        if (quietBlocks >= 5) ++onsets;
        ++loudBlocks;
        quietBlocks = 0;
      } else if (rms < 0.01) {
        ++quietBlocks;
      }
      blockSum = 0;
      inBlock = 0;
    }
  }
  game.join();
  EXPECT_TRUE(synth.Silent());
  EXPECT_EQ(onsets, Notes);
  // Each note is loud for its whole length; the fade out adds a few milliseconds.
  EXPECT_GE(loudBlocks, Notes * Sound * 1000);
  EXPECT_LE(loudBlocks, Notes * (Sound * 1000 + 4));
}

}  // namespace
}  // namespace hk
