// The game's own number text against the standard library's, on the toolchain that has both.
#include "platform/text/float_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "platform/compat/bit_cast.hpp"

namespace hk {
namespace {

// Holds WriteFloat, ReadFixed and BitCast against std::to_chars, std::from_chars and
// std::bit_cast. Writing is compared as text through TextComparison, reading through ReadOutcome,
// which keeps the characters taken, the error and the bits of the value. The edge tables serve
// several tests, and the random values come from fixed seeds, so a failure can be repeated. Other
// tests use expected texts and values written out by hand, check buffers that are one character
// short, and send written text back through a reader.
template <class T>
std::string Standard(T v, FloatForm form) {
  // Without a precision to_chars writes the shortest digits that read back. Even in fixed form a
  // double then needs fewer than 400 characters, so the result's error code is not looked at.
  char buf[2000];
  const auto r = form == FloatForm::Fixed
                     ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                     : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class T>
std::string Ours(T v, FloatForm form) {
  char buf[2000];
  char* end = WriteFloat(buf, buf + sizeof buf, v, form);
  // A null end becomes a text no number has, so a refusal shows up as an ordinary difference.
  return end == nullptr ? "<too small>" : std::string(buf, end);
}

// Counts and reports the values whose text differs; stops reporting after a few.
template <class T>
class TextComparison {
 public:
  // Texts are compared, not values: 1e-04 and 0.0001 are the same number but count as a
  // difference.
  void Check(T v, FloatForm form) {
    const std::string want = Standard(v, form), got = Ours(v, form);
    if (want == got) return;
    // The count goes on past ten, so the total stays right when the reports stop.
    if (++failures_ <= 10) {
      ADD_FAILURE() << std::hexfloat << v << (form == FloatForm::Fixed ? " fixed" : " shortest")
                    << ": to_chars gives " << want << ", ours " << got;
    }
  }
  // The verdict falls when the object goes out of scope at the end of the test. It has to be a
  // non-fatal check, since googletest allows no fatal ones in a destructor.
  ~TextComparison() { EXPECT_EQ(failures_, 0); }

 private:
  int failures_ = 0;
};

// 16777216 is 2 to the 24th, where the gap between neighbouring floats grows from 1 to 2; the
// values around it test whole numbers at that step. The infinities and NaNs at the end suit the
// writing and bit tests, while the read-back test skips them.
const float EdgeFloats[] = {
    0.0f,
    -0.0f,
    1.0f,
    -1.0f,
    0.1f,
    0.5f,
    1.5f,
    2.5f,
    1e-5f,
    5e-5f,
    1e-4f,
    0.001f,
    100000.0f,
    1e6f,
    1e7f,
    123456.0f,
    16777215.0f,
    16777216.0f,
    16777218.0f,
    123456792.0f,
    1e10f,
    99999997952.0f,
    3.4028235e38f,
    1.17549435e-38f,
    1.1754942e-38f,
    1e-45f,
    1.4e-45f,
    2.3509887e-38f,
    9.999999e-5f,
    0.3f,
    25.5f,
    444.5f,
    -0.5f,
    86399.99f,
    43521.12f,
    // Where fixed and exponent form are as long, or one character apart: 1e-04 against
    // 0.0001, 1e+05 against 100000, and whole numbers past the shortest digits.
    0.001f,
    0.0012f,
    0.00012f,
    10000.0f,
    120000.0f,
    1e15f,
    1e16f,
    1e17f,
    123456790.0f,
    8388607.5f,
    4194303.75f,
    // Subnormals: the smallest, the largest, and one with all its digits.
    1.1754942e-38f,
    7.0064923e-45f,
    1.0005e-39f,
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
};

// 9007199254740993 is 2 to the 53rd plus 1, which no double holds, so that literal rounds to the
// entry before it. 1e23 is not exact either: its shortest text is 1e+23, its fixed text
// 99999999999999991611392.
const double EdgeDoubles[] = {
    0.0,
    -0.0,
    1.0,
    0.1,
    0.3,
    1e-5,
    1e21,
    1e22,
    1e23,
    9007199254740992.0,
    9007199254740993.0,
    4.9406564584124654e-324,
    2.2250738585072009e-308,
    2.2250738585072014e-308,
    1.7976931348623157e308,
    43521.123456789,
    86399.999999999,
    5e-324,
    123456789012345680.0,
    1e15,
    1e16,
    1e17,
    0.0001,
    1e-4 * 1.5,
    1e100,
    1e-100,
    1.5e-300,
    4503599627370495.5,
    2.2250738585072004e-308,
    1e-320,
    std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

TEST(FloatText, FloatsAsTheStandardLibraryWritesThem) {
  TextComparison<float> compare;
  for (float v : EdgeFloats) {
    compare.Check(v, FloatForm::Shortest);
    compare.Check(v, FloatForm::Fixed);
  }
  std::mt19937 random(1);
  for (int i = 0; i < 200000; ++i) {
    // Random bits rather than random values reach every range of exponents about equally,
    // subnormals, infinities and NaNs included.
    const float v = BitCast<float>(static_cast<std::uint32_t>(random()));
    compare.Check(v, FloatForm::Shortest);
    compare.Check(v, FloatForm::Fixed);
  }
  // Whole numbers of every size, written in full or with an exponent.
  for (int bits = 0; bits <= 64; ++bits) {
    for (int i = 0; i < 500; ++i) {
      // The remainder is taken before the shift. For 10 bits the shift is 54 and n stays below
      // 1024; for 0 bits it turns a shift by 64, which is undefined, into a shift by 0, and the
      // next line puts zero in place of the result.
      const std::uint64_t n = (std::uint64_t{random()} << 32 | random()) >> (64 - bits) % 64;
      const float v = bits == 0 ? 0.0f : static_cast<float>(n);
      compare.Check(v, FloatForm::Shortest);
      compare.Check(v, FloatForm::Fixed);
    }
  }
  // The sums and meter readings of the game: multiples of 0.5 and of 0.1.
  for (int i = -20000; i <= 20000; ++i) {
    // The halves are exact and run from -10000 to 10000. The tenths, from -2000 to 2000, carry the
    // rounding of 0.1f and of the product.
    compare.Check(static_cast<float>(i) * 0.5f, FloatForm::Shortest);
    compare.Check(static_cast<float>(i) * 0.1f, FloatForm::Shortest);
  }
}

TEST(FloatText, DoublesAsTheStandardLibraryWritesThem) {
  TextComparison<double> compare;
  for (double v : EdgeDoubles) {
    compare.Check(v, FloatForm::Shortest);
    compare.Check(v, FloatForm::Fixed);
  }
  std::mt19937_64 random(2);
  for (int i = 0; i < 100000; ++i) {
    const double v = BitCast<double>(static_cast<std::uint64_t>(random()));
    compare.Check(v, FloatForm::Shortest);
    // A random exponent can make the fixed text some 300 characters long, so only one value in ten
    // is written that way.
    if (i % 10 == 0) compare.Check(v, FloatForm::Fixed);
  }
  // Starting at 1 keeps the shift between 63 and 0; a shift by 64 would be undefined.
  for (int bits = 1; bits <= 64; ++bits) {
    for (int i = 0; i < 300; ++i) {
      const double v = static_cast<double>(random() >> (64 - bits));
      compare.Check(v, FloatForm::Shortest);
      compare.Check(v, FloatForm::Fixed);
    }
  }
  // Clock readings: seconds since midnight to the nanosecond.
  for (int i = 0; i < 50000; ++i) {
    // A day has 86400000000000 nanoseconds, well below 2 to the 53rd, so the count converts
    // exactly and only the product rounds.
    compare.Check(static_cast<double>(random() % 86400000000000ull) * 1e-9, FloatForm::Shortest);
  }
}

// The text itself, for the toolchains that have no standard library to compare with: the
// layouts at the switch between fixed and exponent form (the shorter one, fixed when both are
// as long), whole numbers in full, subnormals, exponents of three digits, signed zero and NaN.
TEST(FloatText, AwkwardValuesHaveTheirText) {
  // The layout follows from the lengths: 1e+05 has five characters against six for 100000 and
  // wins, while 1e+04 only ties with 10000, so that stays fixed. A row marked single must have a
  // fixed text, because only the double branch below allows for a null one.
  const struct {
    double value;
    bool single;
    const char* shortest;
    const char* fixed;
  } cases[] = {
      {0.001f, true, "0.001", "0.001"},
      {0.0001f, true, "1e-04", "0.0001"},
      {0.00012f, true, "0.00012", "0.00012"},
      {10000.0f, true, "10000", "10000"},
      {100000.0f, true, "1e+05", "100000"},
      {120000.0f, true, "120000", "120000"},
      {1e15f, true, "1e+15", "999999986991104"},
      {123456792.0f, true, "123456792", "123456792"},
      {1e10f, true, "1e+10", "10000000000"},
      {3.4028235e38f, true, "3.4028235e+38", "340282346638528859811704183484516925440"},
      {1e-45f, true, "1e-45", "0.000000000000000000000000000000000000000000001"},
      {1.1754942e-38f, true, "1.1754942e-38", "0.000000000000000000000000000000000000011754942"},
      {-0.0f, true, "-0", "-0"},
      {-2.5f, true, "-2.5", "-2.5"},
      {std::numeric_limits<float>::infinity(), true, "inf", "inf"},
      {-std::numeric_limits<float>::infinity(), true, "-inf", "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), true, "nan", "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), true, "-nan", "-nan"},
      {1e15, false, "1e+15", "1000000000000000"},
      {1234567890123456.0, false, "1234567890123456", "1234567890123456"},
      {1e23, false, "1e+23", "99999999999999991611392"},
      {1e100, false, "1e+100", nullptr},
      {1.5e-300, false, "1.5e-300", nullptr},
      {5e-324, false, "5e-324", nullptr},
      {0.1 + 0.2, false, "0.30000000000000004", "0.30000000000000004"},
      {86399.999999999, false, "86399.999999999", "86399.999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shortest);
    if (c.single) {
      // Widening to double for the table lost nothing, so this gives back the float. The type
      // matters: 1e15 in fixed form is 999999986991104 as a float and 1000000000000000 as a
      // double.
      const auto v = static_cast<float>(c.value);
      EXPECT_EQ(Ours(v, FloatForm::Shortest), c.shortest);
      EXPECT_EQ(Ours(v, FloatForm::Fixed), c.fixed);
    } else {
      EXPECT_EQ(Ours(c.value, FloatForm::Shortest), c.shortest);
      if (c.fixed != nullptr) {
        EXPECT_EQ(Ours(c.value, FloatForm::Fixed), c.fixed);
      }
    }
  }
}

// One character short of every layout's length gives nullptr, the length itself the whole text.
TEST(FloatText, TooLittleRoomIsReported) {
  const double doubles[] = {1234.0, 1e-7, 0.25, 1e300, 5e-324, -0.0};
  const float floats[] = {1234.0f, 3.4028235e38f, 1e-45f, -1.5e-7f, 0.5f, 16777216.0f};
  const std::numeric_limits<double> d;
  const double specials[] = {d.infinity(), -d.infinity(), -d.quiet_NaN()};
  // A generic lambda keeps a float a float, as its shortest digits differ from those of the same
  // value as a double. A failed fatal check leaves only the lambda, and the other values are still
  // tried.
  auto check = [](auto v, FloatForm form) {
    const std::string text = Ours(v, form);
    // The exact length is taken from a call with ample room, and the filler would show any
    // character left unwritten.
    std::string room(text.size(), '#');
    EXPECT_EQ(WriteFloat(room.data(), room.data() + room.size() - 1, v, form), nullptr) << text;
    // The whole text is written afresh, so it does not matter what the refused call left in the
    // buffer.
    char* end = WriteFloat(room.data(), room.data() + room.size(), v, form);
    ASSERT_NE(end, nullptr) << text;
    EXPECT_EQ(std::string(room.data(), end), text);
  };
  for (FloatForm form : {FloatForm::Shortest, FloatForm::Fixed}) {
    for (double v : doubles) check(v, form);
    for (double v : specials) check(v, form);
    for (float v : floats) check(v, form);
  }
  char buf[8];
  // An empty range has no room even for the single digit of zero.
  EXPECT_EQ(WriteFloat(buf, buf, 0.0f), nullptr);
}

struct ReadOutcome {
  std::ptrdiff_t taken;
  std::errc ec;
  // Kept as bits so that -0 and 0 count as different, which comparing doubles would miss.
  std::uint64_t bits;
};

ReadOutcome StandardRead(const std::string& text) {
  double v = 1.25;  // left as it is on failure
  const auto r =
      std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  return {r.ptr - text.data(), r.ec, std::bit_cast<std::uint64_t>(v)};
}

// Starts from the same 1.25 as StandardRead. When both fail the bits then agree only if neither
// touched the value.
ReadOutcome OurRead(const std::string& text) {
  double v = 1.25;
  const auto r = ReadFixed(text.data(), text.data() + text.size(), v);
  return {r.ptr - text.data(), r.ec, BitCast<std::uint64_t>(v)};
}

void ExpectSameRead(const std::string& text, int& failures) {
  const ReadOutcome want = StandardRead(text), got = OurRead(text);
  // All three must match: the same value with another stopping place would send a caller on from
  // the wrong character.
  if (want.taken == got.taken && want.ec == got.ec && want.bits == got.bits) return;
  if (++failures <= 10) {
    // Some texts have hundreds of digits, so only the first 80 characters are shown.
    ADD_FAILURE() << "\"" << text.substr(0, 80) << "\": from_chars takes " << want.taken
                  << " (errc " << static_cast<int>(want.ec) << ") bits " << std::hex << want.bits
                  << ", ours " << std::dec << got.taken << " (errc " << static_cast<int>(got.ec)
                  << ") bits " << std::hex << got.bits;
  }
}

TEST(FloatText, ReadsFixedDecimalsAsTheStandardLibraryDoes) {
  int failures = 0;
  // Partial and missing numbers, halfway cases, the ends of the range, long digit strings.
  const std::string cases[] = {
      "0",
      "-0",
      "5.",
      "-.5",
      ".",
      "-",
      "",
      "1e5",
      "+1",
      "00012.5000",
      "0.1",
      "12.5abc",
      "43521.123456789",
      "9007199254740993",
      "9007199254740993.000000000000000000000000001",
      "9007199254740995",
      "0.00000000000000000000000000000000000000000000000001",
      std::string("0.") + std::string(323, '0') + "4940656458412465441765687928682213723651",
      std::string("0.") + std::string(323, '0') + "2470328229206232720882843964341106861825",
      std::string("0.") + std::string(323, '0') + "2470328229206232720882843964341106861826",
      std::string("0.") + std::string(400, '0') + "1",
      "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589"
      "558632766878171540458953514382464234321326889464182768467546703537516986049910576551282"
      "076245490090389328944075868508455133942304583236903222948165808559332123348274797826204"
      "144723168738177180919299881250404026184124858368",
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
      "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
      "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
      "365510704342711559699508093042880177904174497792",
      std::string(400, '9'),
      std::string(1000, '1') + "." + std::string(1000, '1'),
      std::string("1") + std::string(900, '0') + ".5e10",
  };
  for (const std::string& text : cases) ExpectSameRead(text, failures);

  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    // Up to 19 digits before the point and 24 after. Both counts can be 0, so empty texts and a
    // lone point come up too, and both readers must refuse them alike.
    const int whole = static_cast<int>(random() % 20), fraction = static_cast<int>(random() % 25);
    for (int j = 0; j < whole; ++j) text += static_cast<char>('0' + random() % 10);
    if (random() % 2 != 0) {
      text += '.';
      for (int j = 0; j < fraction; ++j) text += static_cast<char>('0' + random() % 10);
    }
    ExpectSameRead(text, failures);
  }
  // Every double written out in full reads back to itself.
  for (int i = 0; i < 20000; ++i) {
    const double v = std::fabs(BitCast<double>(static_cast<std::uint64_t>(random())));
    // from_chars reads infinities and NaN but ReadFixed does not, so these would count as
    // differences.
    if (!std::isfinite(v)) continue;
    ExpectSameRead(Standard(v, FloatForm::Fixed), failures);
  }
  EXPECT_EQ(failures, 0);
}

// What the standard library reads but the script's numbers never are: infinities, NaN, a sign
// other than "-", an exponent. None of them is a number here, or the number stops before it.
TEST(FloatText, ReadsNoInfinityNaNOrExponent) {
  const struct {
    const char* text;
    std::ptrdiff_t taken;
    std::errc ec;
    double value;  // 1.25: left as it was
  } cases[] = {
      {"inf", 0, std::errc::invalid_argument, 1.25},
      {"-inf", 0, std::errc::invalid_argument, 1.25},
      {"infinity", 0, std::errc::invalid_argument, 1.25},
      {"nan", 0, std::errc::invalid_argument, 1.25},
      {"-nan(1)", 0, std::errc::invalid_argument, 1.25},
      {"NaN", 0, std::errc::invalid_argument, 1.25},
      {"+1", 0, std::errc::invalid_argument, 1.25},
      {" 1", 0, std::errc::invalid_argument, 1.25},
      {"-.", 0, std::errc::invalid_argument, 1.25},
      {"--1", 0, std::errc::invalid_argument, 1.25},
      {"1e5", 1, std::errc(), 1.0},
      {"2.5E-3", 3, std::errc(), 2.5},
      {"7.inf", 2, std::errc(), 7.0},
      {"1e400", 1, std::errc(), 1.0},
      {"-0.000", 6, std::errc(), -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    // Must equal the 1.25 in the table, which is how a refused text shows that it left the value
    // alone.
    double v = 1.25;
    const ReadFloatResult r = ReadFixed(text.data(), text.data() + text.size(), v);
    // A point after digits belongs to the number, so 7.inf takes two characters; a point with no
    // digit on either side, as in "-.", takes none.
    EXPECT_EQ(r.ptr - text.data(), c.taken);
    EXPECT_EQ(r.ec, c.ec);
    // Compared as bits because -0.000 must come back as negative zero, which equals 0.0 as a
    // double.
    EXPECT_EQ(BitCast<std::uint64_t>(v), BitCast<std::uint64_t>(c.value));
  }
}

// Every text reads back to the value it was written from. Doubles in fixed form go through the
// game's own reader, as the recorder's clock goes to the script reader. Floats are read as
// floats: read as a double and then rounded, 7.038531e-26f would come back as its neighbour.
TEST(FloatText, TextReadsBackToTheSameValue) {
  int failures = 0;
  auto expectBack = [&failures](auto v, FloatForm form) {
    using T = decltype(v);
    const std::string text = Ours(v, form);
    const char* const end = text.data() + text.size();
    T back = 0;
    bool read = false;
    if constexpr (std::is_same_v<T, double>) {
      if (form == FloatForm::Fixed) {
        const ReadFloatResult r = ReadFixed(text.data(), end, back);
        read = r.ec == std::errc() && r.ptr == end;
      }
    }
    // Floats and shortest doubles are read here. The shortest form can hold an exponent, as in
    // 1e-05, which from_chars accepts by default and ReadFixed stops before.
    if (!read) {
      const auto r = std::from_chars(text.data(), end, back);
      read = r.ec == std::errc() && r.ptr == end;
    }
    // memcmp tells -0 from 0, and the count rises only when the read or the comparison has failed.
    if ((!read || std::memcmp(&back, &v, sizeof v) != 0) && ++failures <= 10) {
      ADD_FAILURE() << text << " reads back as " << back;
    }
  };
  auto both = [&](auto v) {
    // The text of a NaN does not carry all its bits, so it could not pass a comparison by bits.
    if (!std::isfinite(v)) return;
    expectBack(v, FloatForm::Shortest);
    expectBack(v, FloatForm::Fixed);
  };
  for (double v : EdgeDoubles) both(v);
  for (float v : EdgeFloats) both(v);
  both(BitCast<float>(0x15AE43FDu));  // 7.038531e-26f
  std::mt19937_64 random(4);
  for (int i = 0; i < 20000; ++i) {
    // One draw serves both types: the double takes all 64 bits, the float the low 32.
    const auto bits = static_cast<std::uint64_t>(random());
    both(BitCast<double>(bits));
    both(BitCast<float>(static_cast<std::uint32_t>(bits)));
  }
  EXPECT_EQ(failures, 0);
}

TEST(FloatText, BitCastGivesTheSameBits) {
  for (float v : EdgeFloats) {
    // Integers are compared because a NaN never equals itself, and the table has two.
    EXPECT_EQ(BitCast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(v)) << v;
  }
  for (double v : EdgeDoubles) {
    EXPECT_EQ(BitCast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(v)) << v;
  }
  // The other direction, from an integer to a float, against a known pattern.
  EXPECT_EQ(BitCast<float>(0x3F800000u), 1.0f);
}

}  // namespace
}  // namespace hk
