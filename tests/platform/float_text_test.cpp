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

#include "platform/compat/bit_cast.hpp"

namespace hk {
namespace {

template <class T>
std::string Standard(T v, FloatForm form) {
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
  return end == nullptr ? "<too small>" : std::string(buf, end);
}

// Counts and reports the values whose text differs; stops reporting after a few.
template <class T>
class TextComparison {
 public:
  void Check(T v, FloatForm form) {
    const std::string want = Standard(v, form), got = Ours(v, form);
    if (want == got) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << std::hexfloat << v << (form == FloatForm::Fixed ? " fixed" : " shortest")
                    << ": to_chars gives " << want << ", ours " << got;
    }
  }
  ~TextComparison() { EXPECT_EQ(failures_, 0); }

 private:
  int failures_ = 0;
};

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
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
};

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
    const float v = BitCast<float>(static_cast<std::uint32_t>(random()));
    compare.Check(v, FloatForm::Shortest);
    compare.Check(v, FloatForm::Fixed);
  }
  // Whole numbers of every size, written in full or with an exponent.
  for (int bits = 0; bits <= 64; ++bits) {
    for (int i = 0; i < 500; ++i) {
      const std::uint64_t n = (std::uint64_t{random()} << 32 | random()) >> (64 - bits) % 64;
      const float v = bits == 0 ? 0.0f : static_cast<float>(n);
      compare.Check(v, FloatForm::Shortest);
      compare.Check(v, FloatForm::Fixed);
    }
  }
  // The sums and meter readings of the game: multiples of 0.5 and of 0.1.
  for (int i = -20000; i <= 20000; ++i) {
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
    if (i % 10 == 0) compare.Check(v, FloatForm::Fixed);
  }
  for (int bits = 1; bits <= 64; ++bits) {
    for (int i = 0; i < 300; ++i) {
      const double v = static_cast<double>(random() >> (64 - bits));
      compare.Check(v, FloatForm::Shortest);
      compare.Check(v, FloatForm::Fixed);
    }
  }
  // Clock readings: seconds since midnight to the nanosecond.
  for (int i = 0; i < 50000; ++i) {
    compare.Check(static_cast<double>(random() % 86400000000000ull) * 1e-9, FloatForm::Shortest);
  }
}

TEST(FloatText, TooLittleRoomIsReported) {
  char buf[8];
  EXPECT_EQ(WriteFloat(buf, buf + 3, 1234.0f), nullptr);
  EXPECT_EQ(WriteFloat(buf, buf + 4, 1e-7), nullptr);  // "1e-07"
  char* end = WriteFloat(buf, buf + 4, 1234.0f);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buf, end), "1234");
}

struct ReadOutcome {
  std::ptrdiff_t taken;
  std::errc ec;
  std::uint64_t bits;
};

ReadOutcome StandardRead(const std::string& text) {
  double v = 1.25;  // left as it is on failure
  const auto r =
      std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  return {r.ptr - text.data(), r.ec, std::bit_cast<std::uint64_t>(v)};
}

ReadOutcome OurRead(const std::string& text) {
  double v = 1.25;
  const auto r = ReadFixed(text.data(), text.data() + text.size(), v);
  return {r.ptr - text.data(), r.ec, BitCast<std::uint64_t>(v)};
}

void ExpectSameRead(const std::string& text, int& failures) {
  const ReadOutcome want = StandardRead(text), got = OurRead(text);
  if (want.taken == got.taken && want.ec == got.ec && want.bits == got.bits) return;
  if (++failures <= 10) {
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
      "1" + std::string(900, '0') + ".5e10",
  };
  for (const std::string& text : cases) ExpectSameRead(text, failures);

  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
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
    if (!std::isfinite(v)) continue;
    ExpectSameRead(Standard(v, FloatForm::Fixed), failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FloatText, BitCastGivesTheSameBits) {
  for (float v : EdgeFloats) {
    EXPECT_EQ(BitCast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(v)) << v;
  }
  for (double v : EdgeDoubles) {
    EXPECT_EQ(BitCast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(v)) << v;
  }
  EXPECT_EQ(BitCast<float>(0x3F800000u), 1.0f);
}

}  // namespace
}  // namespace hk
