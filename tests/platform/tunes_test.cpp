// Tunes: the note language and the note queue.
#include "platform/sound/tunes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors/error_report.hpp"
#include "support/error_of.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::ErrorOf;
using test::TestBackend;
using test::TestRig;

constexpr double Bounce = 52 * TickSeconds;  // "mb o3c22": 46 ticks of tone, 6 of silence

struct ExpectedNote {
  std::uint32_t divisor, soundTicks, silentTicks;
};

struct TuneCase {
  const char* tune;
  std::vector<ExpectedNote> notes;
};

TEST(TunePlayer, NotesHaveTheirFrequencyAndLength) {
  const TuneCase cases[] = {
      {"mb o3c22", {{2259, 46, 6}}},
      {"mb o1c", {{9039, 255, 36}}},
      {"MB O2A", {{2711, 255, 36}}},      // A of octave 2, 440.1 Hz
      {"mB o0C1", {{18078, 1020, 145}}},  // whole note at tempo 120
      {"mb o4c#8,d-8;e+", {{1063, 127, 18}, {1063, 127, 18}, {13559 >> 4, 255, 36}}},
      {"mb o1c-", {{9642, 255, 36}}},        // B of octave 0
      {"mb o5b+", {{18078 >> 6, 255, 36}}},  // C of octave 6
      {"mb o6b-64", {{10220 >> 6, 16, 2}}},
      {"mb o4 g2 f16 ; o3 e", {{12052 >> 4, 510, 72}, {13559 >> 4, 63, 9}, {14463 >> 3, 255, 36}}},
      {"mb", {}},
      {"  ,; ", {}},
  };
  for (const TuneCase& c : cases) {
    SCOPED_TRACE(c.tune);
    TestRig rig;
    rig.s.tunes.PlayTune(c.tune);
    ASSERT_EQ(rig.backend.tones.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
      const TestBackend::Tone& tone = rig.backend.tones[i];
      EXPECT_DOUBLE_EQ(tone.hz, 1193180.0 / c.notes[i].divisor) << "note " << i;
      EXPECT_DOUBLE_EQ(tone.sound, c.notes[i].soundTicks * TickSeconds) << "note " << i;
      EXPECT_DOUBLE_EQ(tone.silent, c.notes[i].silentTicks * TickSeconds) << "note " << i;
    }
  }
}

TEST(TunePlayer, GameTunesSoundAsHeard) {
  TestRig rig;
  rig.s.tunes.PlayTune("mb o3c22");
  rig.s.tunes.PlayTune("mb o1c");
  ASSERT_EQ(rig.backend.tones.size(), 2u);
  EXPECT_NEAR(rig.backend.tones[0].hz, 528.2, 0.05);
  EXPECT_NEAR(rig.backend.tones[0].sound * 1000, 79.0, 0.05);
  EXPECT_NEAR(rig.backend.tones[0].silent * 1000, 10.3, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].hz, 132.0, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].sound * 1000, 437.7, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].silent * 1000, 61.8, 0.05);
  EXPECT_EQ(rig.s.tunes.octave(), 1);
  EXPECT_TRUE(rig.s.tunes.background());
  EXPECT_EQ(rig.backend.sleeps, 0);
}

TEST(TunePlayer, BounceOnConsecutiveFramesQueuesWithoutWaiting) {
  TestRig rig;
  const double frame = 1.0 / 60;  // shorter than a bounce note
  for (int i = 0; i < 5; ++i) {
    rig.backend.time = i * frame;
    rig.s.tunes.PlayTune("mb o3c22");
  }
  EXPECT_EQ(rig.backend.sleeps, 0);
  EXPECT_EQ(rig.backend.tones.size(), 5u);
  EXPECT_EQ(rig.s.tunes.Pending(), 5u);
  // The notes follow each other: the k-th ends k bounce lengths after the first started.
  for (int k = 1; k <= 5; ++k) {
    rig.backend.time = k * Bounce - 1e-9;
    EXPECT_EQ(rig.s.tunes.Pending(), static_cast<std::size_t>(6 - k)) << k;
    rig.backend.time = k * Bounce;
    EXPECT_EQ(rig.s.tunes.Pending(), static_cast<std::size_t>(5 - k)) << k;
  }
}

TEST(TunePlayer, NoteAfterSilenceStartsNow) {
  TestRig rig;
  rig.s.tunes.PlayTune("mb o3c22");
  rig.backend.time = 10;
  rig.s.tunes.PlayTune("o3c22");
  rig.backend.time = 10 + Bounce - 1e-9;
  EXPECT_EQ(rig.s.tunes.Pending(), 1u);
  rig.backend.time = 10 + Bounce;
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);
}

TEST(TunePlayer, FullQueueWaitsForThePlayingNote) {
  TestRig rig;
  // One playing and 32 waiting fill the queue; none of these calls waits.
  for (int i = 0; i < 33; ++i) rig.s.tunes.PlayTune("mb o3c22");
  EXPECT_EQ(rig.backend.sleeps, 0);
  EXPECT_EQ(rig.s.tunes.Pending(), 33u);
  EXPECT_EQ(rig.backend.time, 0);

  rig.s.tunes.PlayTune("mb o3c22");
  EXPECT_EQ(rig.backend.sleeps, 1);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);  // the end of the note that was playing
  EXPECT_EQ(rig.s.tunes.Pending(), 33u);
  EXPECT_EQ(rig.backend.tones.size(), 34u);

  rig.s.tunes.PlayTune("mb o3c22");
  EXPECT_EQ(rig.backend.sleeps, 2);
  EXPECT_DOUBLE_EQ(rig.backend.time, 2 * Bounce);

  // The last note still ends 35 notes after the start.
  rig.backend.time = 35 * Bounce - 1e-9;
  EXPECT_EQ(rig.s.tunes.Pending(), 1u);
}

TEST(TunePlayer, ForegroundWaitsUntilItsNotesArePlayed) {
  TestRig rig;
  EXPECT_FALSE(rig.s.tunes.background());
  rig.s.tunes.PlayTune("o3c22");  // the starting mode is foreground
  EXPECT_EQ(rig.backend.sleeps, 1);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);

  // Background notes queued first are played before a foreground one ends.
  rig.s.tunes.PlayTune("mb c22 c22");
  EXPECT_EQ(rig.backend.sleeps, 1);
  rig.s.tunes.PlayTune("mf c22");
  EXPECT_EQ(rig.backend.sleeps, 2);
  EXPECT_DOUBLE_EQ(rig.backend.time, 4 * Bounce);
  EXPECT_FALSE(rig.s.tunes.background());
}

TEST(TunePlayer, WaitUntilSilentWaitsForTheLastNote) {
  TestRig rig;
  rig.s.tunes.WaitUntilSilent();
  EXPECT_EQ(rig.backend.time, 0);
  rig.s.tunes.PlayTune("mb o3c22 o1c");
  rig.s.tunes.WaitUntilSilent();
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce + 291 * TickSeconds);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);
}

TEST(TunePlayer, StringsOutsideTheNoteLanguageAreIllegalFunctionCalls) {
  const char* cases[] = {
      "x",         "mb x",  "h",
      "m",         "mx",    "o",
      "o7",        "o-1",   "o99999999999999999999",
      "c0",        "c65",   "c99999999999999999999",
      "o0c-",      "o6b#",  "c#-",
      "c 22",      "t31",   "t256",
      "t",         "l0",    "l65",
      "l",         "p0",    "p65",
      "p",         "n85",   "n",
      "mb o3c22x", "c\x84", "\t",
  };
  for (const char* tune : cases) {
    SCOPED_TRACE(tune);
    TestRig rig;
    std::string text;
    EXPECT_EQ(ErrorOf([&] { rig.s.tunes.PlayTune(tune); }, &text), ErrorIllegalFunctionCall);
    EXPECT_EQ(text.rfind("Error 5: ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
  }
}

// The rest of the note language: lengths, tempo, dots, pauses, note numbers, octave steps and
// the three articulations. Each case is one note; its tone and its sounding and silent ticks.
TEST(TunePlayer, TheWholeNoteLanguageQueuesItsNotes) {
  const struct {
    const char* tune;
    double hz;
    std::uint32_t sound, silent;
  } cases[] = {
      {"mb l8 o3c", 1193180.0 / 2259, 127, 18},    // 1165 / 8 = 145 ticks
      {"mb t60 o3c4", 1193180.0 / 2259, 510, 72},  // 2330 / 4 = 582
      {"mb o3c4.", 1193180.0 / 2259, 382, 54},     // 291 * 3 / 2 = 436
      {"mb ml o3c4", 1193180.0 / 2259, 291, 0},
      {"mb ms o3c4", 1193180.0 / 2259, 219, 72},
      {"mb p4", 0, 0, 291},
      {"mb n0", 0, 0, 291},
      {"mb n37", 1193180.0 / 2259, 255, 36},  // C of octave 3
      {"mb o2 > c", 1193180.0 / 2259, 255, 36},
      {"mb o4 < c", 1193180.0 / 2259, 255, 36},
      {"mb o0 < o6 > c", 1193180.0 / (18078 >> 6), 255, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tune);
    TestRig rig;
    rig.s.tunes.PlayTune(c.tune);
    ASSERT_EQ(rig.backend.tones.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.backend.tones[0].hz, c.hz);
    EXPECT_DOUBLE_EQ(rig.backend.tones[0].sound, c.sound * TickSeconds);
    EXPECT_DOUBLE_EQ(rig.backend.tones[0].silent, c.silent * TickSeconds);
  }
}

}  // namespace
}  // namespace hk
