// The fields of the sequential files read back from whatever bytes a file holds.
#include "platform/files/field_codec.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace hk {
namespace {

// One read of a reading script: a text field, a number field, or no field left.
struct Read {
  char kind;  // 'S', 'N' or 'E'
  std::string text;
  // Left at 0 by text reads and by End, which the loop never compares as numbers.
  double number = 0;
};
Read S(std::string t) {
  return {'S', std::move(t)};
}
Read N(double v) {
  return {'N', "", v};
}
const Read End{'E', ""};

// The bytes do not fix a field's kind; the script decides how each is read. In 12abc,.5,-1.5E2,2D1
// the letters after 12 are dropped and D serves as an exponent mark like E, giving 12, .5, -150
// and 20; an empty field, x, a lone minus or a lone point reads as 0.
TEST(FieldReader, ReadingRules) {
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
    FieldReader fields;
    fields.Reset(c.bytes);
    // A script without End stops early and says nothing about what is left in the bytes.
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      const Read& r = c.reads[i];
      SCOPED_TRACE("read " + std::to_string(i));
      // Fatal, because a read after a wrong answer here would put the rest of the script out of
      // step.
      ASSERT_EQ(fields.NextField(), r.kind != 'E');
      if (r.kind == 'S') {
        EXPECT_EQ(fields.ReadText().view(), r.text);
      } else if (r.kind == 'N') {
        EXPECT_DOUBLE_EQ(fields.ReadNumber(), r.number);
      }
    }
  }
}

// Of the 300 quoted letters 255 are kept and 45 dropped, of the 400 unquoted ones 145 are dropped.
// The dropped ones must not turn up as a further field, which the final 9 proves.
TEST(FieldReader, LongTextsAreCutAndTheFieldStillEnds) {
  FieldReader fields;
  fields.Reset("\"" + std::string(300, 'q') + "\"," + std::string(400, 'r') + ",9");
  ASSERT_TRUE(fields.NextField());
  EXPECT_EQ(fields.ReadText().view(), std::string(255, 'q'));
  ASSERT_TRUE(fields.NextField());
  EXPECT_EQ(fields.ReadText().view(), std::string(255, 'r'));
  ASSERT_TRUE(fields.NextField());
  EXPECT_EQ(fields.ReadNumber(), 9);
}

TEST(FieldReader, AnyBytesReadToTheEnd) {
  // Every read takes at least one byte, so arbitrary data runs out of fields.
  std::uint32_t s = 1;
  // Lengths run from 1 to 344 bytes.
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    const int length = 1 + round * 7;
    for (int i = 0; i < length; ++i) {
      // Unsigned arithmetic wraps at 32 bits, so the fixed start value gives the same bytes in
      // every run.
      s = s * 134775813u + 1u;
      const char pick[] = {' ', ',', '\r', '\n', '\t', '"', '\x1a', 'e', 'D', '.', '-', '+', '5'};
      // The top four bits choose: 0 to 12 take one of the 13 characters that mean something to the
      // reader, 13 to 15 take an arbitrary byte from the middle bits.
      bytes += (s >> 28) < 13 ? pick[s >> 28] : static_cast<char>(s >> 16);
    }
    FieldReader fields;
    fields.Reset(bytes);
    int reads = 0;
    // The bound ends the loop after length + 2 reads, so a reader that stops advancing fails the
    // check below instead of hanging the test.
    while (fields.NextField() && reads <= length + 1) {
      if (reads++ % 2 == 0) {
        fields.ReadText();
      } else {
        fields.ReadNumber();
      }
    }
    EXPECT_FALSE(fields.NextField()) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace hk
