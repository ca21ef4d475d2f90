// Tunes and their note queue, the random-number generator, the sequential files and the error
// reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/error_report.hpp"
#include "platform/random_numbers.hpp"
#include "platform/sequential_file.hpp"
#include "platform/tunes.hpp"
#include "support/in_scratch_folder.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::TestBackend;
using test::TestRig;

// The error number raised by `f`, or -1 when it returns normally.
int ErrorOf(const std::function<void()>& f, std::string* text = nullptr) {
  // Only ErrorReport is turned into a number. Another exception type passes through and fails the
  // running test.
  try {
    f();
  } catch (const ErrorReport& e) {
    // The text is filled in only when a report was raised; otherwise the caller's string keeps its
    // old value.
    if (text != nullptr) *text = e.what();
    return e.number();
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Tunes

constexpr double Bounce = 52 * TickSeconds;  // "mb o3c22": 46 ticks of tone, 6 of silence

// One note as the tests expect it: its pitch is 1193180 / divisor, and its length is soundTicks +
// silentTicks. An octave up halves the divisor by a right shift, so C is 18078 in octave 0 and
// 18078 >> 3 = 2259 in octave 3.
struct ExpectedNote {
  std::uint32_t divisor, soundTicks, silentTicks;
};

struct TuneCase {
  const char* tune;
  std::vector<ExpectedNote> notes;
};

// The starting length is a quarter at tempo 120: 1165 / 4 = 291 ticks, of which 291 / 8 = 36 are
// silent and 255 sound. Divisions drop the remainder, and the sounding part is what is left over,
// so the two always add up to the whole: f16 gives 1165 / 16 = 72, split into 63 and 9.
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
    // Octave, length, tempo and mode outlive a PlayTune call, so each case needs a fresh rig to
    // start from the defaults.
    TestRig rig;
    rig.s.tunes.PlayTune(c.tune);
    // An assertion that ends the test here keeps the loop below from indexing past the tones that
    // were queued.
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
  // These checks use absolute hertz and milliseconds, while the table tests measure in TickSeconds
  // and would still pass if that constant changed. For example 1193180 / 2259 = 528.19 Hz.
  EXPECT_NEAR(rig.backend.tones[0].hz, 528.2, 0.05);
  EXPECT_NEAR(rig.backend.tones[0].sound * 1000, 79.0, 0.05);
  EXPECT_NEAR(rig.backend.tones[0].silent * 1000, 10.3, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].hz, 132.0, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].sound * 1000, 437.7, 0.05);
  EXPECT_NEAR(rig.backend.tones[1].silent * 1000, 61.8, 0.05);
  // The octave set by the second tune stays in force after the call returns, as does the
  // background mode.
  EXPECT_EQ(rig.s.tunes.octave(), 1);
  EXPECT_TRUE(rig.s.tunes.background());
  EXPECT_EQ(rig.backend.sleeps, 0);
}

TEST(TunePlayer, BounceOnConsecutiveFramesQueuesWithoutWaiting) {
  TestRig rig;
  // A frame is 16.7 ms and a bounce 79.0 + 10.3 = 89.3 ms. The fifth call comes at 66.7 ms, while
  // the first note is still playing, so all five are pending.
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
    // Just before its end the k-th note still counts as pending, and at exactly k * Bounce it no
    // longer does. With k = 1 the count drops from 5 to 4 between the two checks.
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
  // No "mb" here: background mode carries over from the first tune. In foreground mode the call
  // would wait and Pending would be 0 at the next check.
  rig.s.tunes.PlayTune("o3c22");
  // Counted from the end of the first note, this one would have finished at 2 * Bounce, long
  // before 10. It is still pending now, so its start was taken from the clock.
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
  // One sleep is enough: when the playing note ends, a waiting one takes its place and frees a
  // slot, so the count is 33 again once the new note has joined.
  EXPECT_EQ(rig.backend.sleeps, 1);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);  // the end of the note that was playing
  EXPECT_EQ(rig.s.tunes.Pending(), 33u);
  // The backend has received all 34 tones although only one has finished, so tones are handed over
  // when queued and not when they start to sound.
  EXPECT_EQ(rig.backend.tones.size(), 34u);

  rig.s.tunes.PlayTune("mb o3c22");
  EXPECT_EQ(rig.backend.sleeps, 2);
  // The queue is full again after the previous call, so this one waits for the second note, which
  // ends at 2 * Bounce.
  EXPECT_DOUBLE_EQ(rig.backend.time, 2 * Bounce);

  // The last note still ends 35 notes after the start.
  rig.backend.time = 35 * Bounce - 1e-9;
  EXPECT_EQ(rig.s.tunes.Pending(), 1u);
}

TEST(TunePlayer, ForegroundWaitsUntilItsNotesArePlayed) {
  TestRig rig;
  EXPECT_FALSE(rig.s.tunes.background());
  rig.s.tunes.PlayTune("o3c22");  // the starting mode is foreground
  // The call returns only after its own note is over, silent ticks included: the clock stands at
  // 52 ticks, not 46.
  EXPECT_EQ(rig.backend.sleeps, 1);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);

  // Background notes queued first are played before a foreground one ends.
  rig.s.tunes.PlayTune("mb c22 c22");
  EXPECT_EQ(rig.backend.sleeps, 1);
  rig.s.tunes.PlayTune("mf c22");
  // A single sleep covers everything that is queued. From Bounce, the two background notes end at
  // 2 and 3 times Bounce and the foreground note at 4.
  EXPECT_EQ(rig.backend.sleeps, 2);
  EXPECT_DOUBLE_EQ(rig.backend.time, 4 * Bounce);
  EXPECT_FALSE(rig.s.tunes.background());
}

TEST(TunePlayer, WaitUntilSilentWaitsForTheLastNote) {
  TestRig rig;
  // With nothing queued the wait returns at once and leaves the clock alone.
  rig.s.tunes.WaitUntilSilent();
  EXPECT_EQ(rig.backend.time, 0);
  rig.s.tunes.PlayTune("mb o3c22 o1c");
  rig.s.tunes.WaitUntilSilent();
  // The second note is a quarter of 255 + 36 = 291 ticks, so the silence begins after 52 + 291 =
  // 343 ticks.
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce + 291 * TickSeconds);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);
}

TEST(TunePlayer, StringsOutsideTheNoteLanguageAreIllegalFunctionCalls) {
  // Many entries sit just past a limit: octave 7, lengths 0 and 65, tempo 31 and 256, note number
  // 85. "o0c-" and "o6b#" name valid octaves, but the sign moves the note out of the range. The
  // twenty-digit numbers must be refused and not wrap round into a valid value. "mb o3c22x" starts
  // with a valid note and is still an error.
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
    // The report has to stay on one line whatever characters the tune contains.
    EXPECT_EQ(text.find('\n'), std::string::npos);
  }
}

// The rest of the note language: lengths, tempo, dots, pauses, note numbers, octave steps and
// the three articulations. Each case is one note; its tone and its sounding and silent ticks.
TEST(TunePlayer, TheWholeNoteLanguageQueuesItsNotes) {
  // Here hz is the pitch itself and not a divisor, so that a pause can be written as 0. The
  // articulations differ in the silent share of 291 ticks: none for ml, 291 / 4 = 72 for ms, and
  // 291 / 8 = 36 otherwise. Note numbers count from 1 at C of octave 0, so C of octave 3 is 3 * 12
  // + 1 = 37. The last case shows that < at octave 0 and > at octave 6 leave the octave where it
  // is.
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

// ---------------------------------------------------------------------------------------------
// Random numbers and Floor

TEST(RandomNumbers, SequenceAfterSeedingZero) {
  RandomNumbers r;
  r.SeedRandom(0.0f);
  // Each call first steps the state to state * 134775813 + 1 and then returns (state >> 1) / 2^31.
  // From 0 the state becomes 1, whose lowest bit is dropped, so the first result is 0. The next
  // state is 134775814, and half of it is the 67387907 below.
  EXPECT_EQ(r.Random(), 0.0);
  EXPECT_EQ(r.state(), 1u);
  EXPECT_EQ(r.Random(), 67387907.0 / 2147483648.0);
  EXPECT_EQ(r.state(), 134775814u);
}

TEST(RandomNumbers, SeedIsTheSinglePrecisionBitPattern) {
  // The seed's bits are copied, not its value converted: 1.0f gives 0x3F800000 and not 1. Thus
  // -0.0f and 0.0f compare equal but start different sequences.
  const struct {
    float seed;
    std::uint32_t state;
  } cases[] = {{1.0f, 0x3F800000u},
               {-2.0f, 0xC0000000u},
               {0.5f, 0x3F000000u},
               {-0.0f, 0x80000000u},
               {43200.0f, 0x4728C000u}};
  for (const auto& c : cases) {
    RandomNumbers r;
    r.SeedRandom(c.seed);
    EXPECT_EQ(r.state(), c.state) << c.seed;
  }
}

TEST(RandomNumbers, WholeNumbersStayBelowTheirBound) {
  RandomNumbers r;
  // The fixed seed makes the run repeatable. Each whole number has a chance of 1 in 500, so 200000
  // draws give about 400 hits each for 0 and 499.
  r.SeedRandom(12345.67f);
  bool sawTop = false, sawZero = false;
  for (int i = 0; i < 200000; ++i) {
    const double x = r.Random();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    const double k = Floor(500 * x);
    ASSERT_LT(k, 500.0);
    sawTop = sawTop || k == 499;
    sawZero = sawZero || k == 0;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_TRUE(sawZero);

  // The largest result the generator can give: the state before the all-ones state is the bit
  // pattern of 235595360.0f.
  RandomNumbers top;
  top.SeedRandom(235595360.0f);
  EXPECT_EQ(top.state(), 0x4D60AE66u);
  // The state becomes all ones, and halving it gives 2147483647, so the result falls short of 1 by
  // 2^-31. Then 500 * x is about 499.9999998, which still rounds down to 499.
  const double x = top.Random();
  EXPECT_EQ(top.state(), 0xFFFFFFFFu);
  EXPECT_EQ(x, 2147483647.0 / 2147483648.0);
  EXPECT_EQ(Floor(500 * x), 499.0);
}

TEST(Floor, RoundsTowardsMinusInfinity) {
  // The negative fractions tell Floor from truncation, which would turn -0.5 into 0. The value
  // 1e10 + 0.5 does not fit in 32 bits, so a detour through a 32-bit integer would fail here.
  const struct {
    double in, out;
  } cases[] = {{-0.5, -1},  {2.7, 2},      {-2, -2},           {0, 0},     {3, 3},
               {-1e-9, -1}, {0.999999, 0}, {1e10 + 0.5, 1e10}, {-7.25, -8}};
  for (const auto& c : cases) EXPECT_EQ(Floor(c.in), c.out) << c.in;
}

// ---------------------------------------------------------------------------------------------
// Files

class FileTest : public test::InScratchFolder {
 protected:
  static void Put(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  static std::string Get(const std::string& name) {
    // A file that is missing or cannot be opened reads as an empty string, so a comparison with
    // expected contents also proves that the file exists.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> Entries() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir()))
      out.insert(e.path().filename().string());
    return out;
  }
  static void WriteMattiTeppo(SequentialFile& f) {
    f.WriteString("Matti");
    f.WriteSeparator();
    f.WriteNumber(20.5);
    f.WriteSeparator();
    f.WriteString("Teppo");
    f.WriteSeparator();
    f.WriteNumber(0);
    f.EndRecord();
  }

  SequentialFile file;
};

constexpr const char* MattiTeppo = "\"Matti\",20.5,\"Teppo\",0\r\n";

TEST_F(FileTest, WritesTheRecordByteForByte) {
  file.OpenForOutput("taxi.top");
  EXPECT_TRUE(file.isOpen());
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, NumbersAreWrittenWithoutBlanks) {
  file.OpenForOutput("n");
  for (double v : {250.0, 40.5, 0.5, -3.0, 15.0}) {
    file.WriteNumber(v);
    file.WriteSeparator();
  }
  file.WriteString("say \"hi\"");  // quotes inside are written unchanged
  file.CloseFile();
  // The inner quotes are not doubled, so a text containing quotes does not come back as one field:
  // reading stops at the first inner quote.
  EXPECT_EQ(Get("n"), "250,40.5,.5,-3,15,\"say \"hi\"\"");
}

TEST_F(FileTest, ReadsTheRecordBackThenReportsInputPastEnd) {
  Put("taxi.top", MattiTeppo);
  file.OpenForInput("taxi.top");
  EXPECT_EQ(file.ReadString(), "Matti");
  EXPECT_EQ(file.ReadNumber(), 20.5);
  EXPECT_EQ(file.ReadString(), "Teppo");
  EXPECT_EQ(file.ReadNumber(), 0);
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }, &text), ErrorInputPastEnd);
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);
}

// One read of a reading script: a text field, a number field, or the input-past-end report.
struct Read {
  // ReadingRules calls ReadString for 'S' and ReadNumber for 'N'. An 'E' also calls ReadString and
  // expects it to raise the error.
  char kind;  // 'S', 'N' or 'E'
  std::string text;
  double number = 0;
};
Read S(std::string t) {
  return {'S', std::move(t)};
}
Read N(double v) {
  return {'N', "", v};
}
const Read End{'E', ""};

// Separators are a comma or a line end, and a blank also ends a number, so "1 2" holds two. Tabs
// and line feeds inside a bare field are dropped, which is why "1\t2\n3" reads as 123. An empty
// field reads as "" or 0, and an exponent without digits is ignored: "1e+" is 1. Values beyond
// single precision are held at FLT_MAX.
TEST_F(FileTest, ReadingRules) {
  const struct {
    std::string bytes;
    std::vector<Read> reads;
  } cases[] = {
      {"\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n",
       {S("Eka"), N(250), S("Toka"), N(40.5), S("Kolmas"), N(15), End}},
      {"   \"Matti\",  20.5", {S("Matti"), N(20.5), End}},
      {"Matti Virtanen  ,5", {S("Matti Virtanen  "), N(5), End}},
      {"\"a,b\",1", {S("a,b"), N(1)}},
      {"a\tb\nc,2", {S("abc"), N(2)}},
      {"\"x\" \t\n,\"y\"", {S("x"), S("y"), End}},
      {"\"ab\" x,1", {S("ab"), S("x"), N(1)}},
      {"\"open", {S("open"), End}},
      {"\"x\"\x1a\"y\"", {S("x"), End}},
      {"\x1a", {End}},
      {"", {End}},
      {"   ", {End}},
      {"\r\n\r\n5", {S(""), S(""), N(5), End}},
      {",,7", {S(""), N(0), N(7)}},
      {"12abc,.5,-1.5E2,2D1,+3,,x,-,.",
       {N(12), N(.5), N(-150), N(20), N(3), N(0), N(0), N(0), N(0), End}},
      {"1e,1.2.3,1e+,4d-1,007,-.25e1", {N(1), N(1.2), N(1), N(0.4), N(7), N(-2.5), End}},
      {"1 2\r\n3", {N(1), N(2), N(3), End}},
      {"1\t2\n3,4", {N(123), N(4)}},
      {"1e99999,-1e99999,1e-99999", {N(FLT_MAX), N(-FLT_MAX), N(0)}},
      {"0.1000000000000000000000000000000000000000000000000001", {N(0.1)}},
      {"12345678901234567890123456789012345678901234567890e-20", {N(1.2345678901234568e29)}},
      // Only blanks are skipped before a field: after a stray line feed the quotes are text.
      {"\"Eka\"\r\"Toka\"\r\n\n\"Kolmas\"", {S("Eka"), S("Toka"), S("\"Kolmas\""), End}},
      {"\"x\"\r\"y\"", {S("x"), S("y")}},
      {"\"K\x84\x94\",1", {S("K\x84\x94"), N(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Put("f", c.bytes);
    file.OpenForInput("f");
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      const Read& r = c.reads[i];
      SCOPED_TRACE("read " + std::to_string(i));
      if (r.kind == 'S') {
        // Comparing the whole view catches extra characters at the end as well as wrong ones.
        EXPECT_EQ(file.ReadString().view(), r.text);
      } else if (r.kind == 'N') {
        EXPECT_DOUBLE_EQ(file.ReadNumber(), r.number);
      } else {
        EXPECT_EQ(ErrorOf([&] { file.ReadString(); }), ErrorInputPastEnd);
      }
    }
    file.CloseFile();
  }
}

TEST_F(FileTest, LongTextsAreCutAndTheFieldStillEnds) {
  Put("f", "\"" + std::string(300, 'q') + "\"," + std::string(400, 'r') + ",9");
  file.OpenForInput("f");
  // The quoted field stops at 255 of its 300 characters, and its closing quote and comma are still
  // consumed; otherwise the next read would return the remaining q characters.
  EXPECT_EQ(file.ReadString().view(), std::string(255, 'q'));
  EXPECT_EQ(file.ReadString().view(), std::string(255, 'r'));
  EXPECT_EQ(file.ReadNumber(), 9);
}

TEST_F(FileTest, OnlyTheFirstMegabytesOfAHugeFileAreRead) {
  std::string bytes = "5,\"";
  bytes.append(std::size_t{6} << 20, 'z');
  bytes += "\",7";
  Put("big", bytes);
  file.OpenForInput("big");
  EXPECT_EQ(file.ReadNumber(), 5);
  EXPECT_EQ(file.ReadString().size(), 255u);
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorInputPastEnd);  // the 7 lies beyond
}

TEST_F(FileTest, AnyBytesReadToTheEnd) {
  // Every read takes at least one byte, so arbitrary data ends in the input-past-end report.
  std::uint32_t s = 1;
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    const int length = 1 + round * 7;
    for (int i = 0; i < length; ++i) {
      s = s * 134775813u + 1u;
      const char pick[] = {' ', ',', '\r', '\n', '\t', '"', '\x1a', 'e', 'D', '.', '-', '+', '5'};
      bytes += (s >> 28) < 13 ? pick[s >> 28] : static_cast<char>(s >> 16);
    }
    Put("fuzz", bytes);
    file.OpenForInput("fuzz");
    int reads = 0;
    int err = -1;
    while (err == -1 && reads <= length + 1) {
      err = ErrorOf([&] {
        // Text and number reads alternate, so both parsers meet the same mix of bytes and each
        // starts where the other stopped.
        if (reads++ % 2 == 0)
          file.ReadString();
        else
          file.ReadNumber();
      });
    }
    EXPECT_EQ(err, ErrorInputPastEnd) << testing::PrintToString(bytes);
    file.CloseFile();
  }
}

TEST_F(FileTest, MissingFileNamesTheFileAndItsFolder) {
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("taxi.top"); }, &text), ErrorFileNotFound);
  EXPECT_EQ(text.rfind("Error 53: ", 0), 0u) << text;
  EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
  EXPECT_NE(text.find(std::filesystem::current_path().string()), std::string::npos) << text;
  EXPECT_FALSE(file.isOpen());
}

TEST_F(FileTest, OtherOpenFailuresCarryTheSystemText) {
  std::filesystem::create_directory("folder");
  std::string text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForInput("folder"); }, &text), ErrorFileSystem);
  EXPECT_NE(text.find("folder"), std::string::npos) << text;
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("folder"); }), ErrorFileSystem);
  EXPECT_EQ(ErrorOf([&] { file.OpenForOutput("no-such-folder/taxi.top"); }), ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
}

TEST_F(FileTest, WrongDirectionOrNoFileIsReported) {
  // With no file open, reading and writing give the same error; the direction is judged only once
  // a file is open.
  EXPECT_EQ(ErrorOf([&] { file.ReadString(); }), ErrorBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { file.WriteSeparator(); }), ErrorBadFileNumber);
  file.OpenForOutput("w");
  EXPECT_EQ(ErrorOf([&] { file.ReadNumber(); }), ErrorBadFileMode);
  file.CloseFile();
  file.OpenForInput("w");
  EXPECT_EQ(ErrorOf([&] { file.EndRecord(); }), ErrorBadFileMode);
  file.CloseFile();
  file.CloseFile();  // closing with nothing open does nothing
}

TEST_F(FileTest, OutputEmptiesALongerFile) {
  Put("taxi.top", std::string(500, 'x') + "\r\n");
  file.OpenForOutput("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, ReplaceSwapsInTheNewFileWithItsPermissions) {
  Put("taxi.top", std::string(500, 'x'));
  ::chmod("taxi.top", 0640);
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  // The new record goes to a separate file until CloseFile renames it over the old one, so a
  // reader sees either the old contents or the new, never a mixture.
  EXPECT_EQ(Get("taxi.top"), std::string(500, 'x'));  // untouched until the close
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  struct stat st {};
  ASSERT_EQ(::stat("taxi.top", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A missing file is created the same way.
  file.OpenForReplace("new.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("new.top"), MattiTeppo);
}

TEST_F(FileTest, FailedReplaceLeavesTheOldFileByteForByte) {
  const std::string old = "\"Eka\",250,\"Toka\",40.5,\"Kolmas\",15\r\n";
  // The disk fills at different points of the record: in a text, in a number, in the line end.
  for (long budget : {0L, 1L, 4L, 8L, 9L, 12L, 21L, 23L}) {
    SCOPED_TRACE(budget);
    Put("taxi.top", old);
    file.OpenForReplace("taxi.top");
    file.SetWriteLimitForTesting(budget);
    std::string text;
    // The lambda writes the whole record, and the first write that does not fit ends it. The error
    // therefore has to come from a write call, not from a later CloseFile.
    EXPECT_EQ(ErrorOf([&] { WriteMattiTeppo(file); }, &text), ErrorDiskFull) << text;
    file.SetWriteLimitForTesting(-1);
    EXPECT_NE(text.find("taxi.top"), std::string::npos) << text;
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(Get("taxi.top"), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  }
  // Enough room for the whole record: the replace goes through.
  file.SetWriteLimitForTesting(24);  // the record's length
  file.OpenForReplace("taxi.top");
  WriteMattiTeppo(file);
  file.CloseFile();
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
}

TEST_F(FileTest, ReplaceThatCannotBeRenamedRemovesItsTemporaryFile) {
  std::filesystem::create_directory("taxi.top");
  Put("taxi.top/keep", "k");
  // A folder in the way is reported as soon as the replacement is opened.
  EXPECT_EQ(ErrorOf([&] {
              file.OpenForReplace("taxi.top");
              WriteMattiTeppo(file);
              file.CloseFile();
            }),
            ErrorFileSystem);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
  // The folder in the way keeps its contents: the failed replacement neither empties nor removes
  // it.
  EXPECT_EQ(Get("taxi.top/keep"), "k");
}

TEST_F(FileTest, AbandonedReplaceLeavesNothingBehind) {
  Put("taxi.top", "old");
  {
    SequentialFile f;
    f.OpenForReplace("taxi.top");
    // The unfinished record has no line end and was never closed, so it must not reach taxi.top.
    f.WriteString("new");
  }
  EXPECT_EQ(Get("taxi.top"), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"taxi.top"});
}

TEST_F(FileTest, EndProgramWaitsForTheTuneAndClosesTheFile) {
  TestRig rig;
  rig.s.tunes.PlayTune("mb o3c22");
  // This is the rig's own file, not the fixture's, because EndProgram closes the one that belongs
  // to rig.s.
  rig.s.file.OpenForOutput("taxi.top");
  WriteMattiTeppo(rig.s.file);
  rig.s.EndProgram();
  EXPECT_FALSE(rig.s.file.isOpen());
  EXPECT_EQ(Get("taxi.top"), MattiTeppo);
  EXPECT_DOUBLE_EQ(rig.backend.time, Bounce);
  EXPECT_EQ(rig.s.tunes.Pending(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Error reports

TEST(ErrorReport, OneLineWithNumberAndName) {
  // The line is "Error ", the number, the fixed text for it and, only if the detail is not empty,
  // a colon and the detail. Line breaks in the detail become question marks, so "a\nb\r" shows as
  // a?b? and the report stays on one line.
  const struct {
    int number;
    std::string detail, line;
  } cases[] = {
      {ErrorFileNotFound, "taxi.top (in /home/x)",
       "Error 53: File not found: taxi.top (in /home/x)"},
      {ErrorInputPastEnd, "taxi.top", "Error 62: Input past end: taxi.top"},
      {ErrorIllegalFunctionCall, "", "Error 5: Illegal function call"},
      {ErrorIllegalFunctionCall, "tune \"a\nb\r\"",
       "Error 5: Illegal function call: tune \"a?b?\""},
  };
  for (const auto& c : cases) {
    try {
      RaiseError(c.number, c.detail);
      // Reached only if RaiseError returns; without it, a missing exception would let the case
      // pass with nothing checked.
      ADD_FAILURE() << "no report";
    } catch (const ErrorReport& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(std::string(e.what()), c.line);
    }
  }
}

}  // namespace
}  // namespace hk
