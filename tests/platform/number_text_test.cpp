// Numbers as text: the screen's and the file's forms.
#include "platform/text/number_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hk {
namespace {

struct NumberCase {
  double value;
  int digits;
  bool blanks;
  const char* text;
};

TEST(FormatNumber, ScreenAndFileForms) {
  const NumberCase cases[] = {
      // Screen form: sign place, at most 7 digits, one trailing blank.
      {1, 7, true, " 1 "},
      {20, 7, true, " 20 "},
      {19.5, 7, true, " 19.5 "},
      {0.5, 7, true, " .5 "},
      {-3, 7, true, "-3 "},
      {0, 7, true, " 0 "},
      {-0.0, 7, true, " 0 "},
      {-0.25, 7, true, "-.25 "},
      {12345678, 7, true, " 1.234568E+7 "},
      {-12345678, 7, true, "-1.234568E+7 "},
      {1e7, 7, true, " 1E+7 "},
      {9999999, 7, true, " 9999999 "},
      {9999999.5, 7, true, " 1E+7 "},  // rounds up to ten million, so the exponent form
      {99999.99, 7, true, " 99999.99 "},
      {1234568.5, 7, true, " 1234569 "},  // an exact tie rounds the magnitude up, not to even
      {12345685, 7, true, " 1.234569E+7 "},
      {-1234568.5, 7, true, "-1234569 "},
      {1234567.4, 7, true, " 1234567 "},
      {120000000, 7, true, " 1.2E+8 "},
      // Values held in single precision print their nearest 7-digit decimal.
      {0.1f, 7, true, " .1 "},
      {123.456f, 7, true, " 123.456 "},
      {2.0f / 3.0f, 7, true, " .6666667 "},
      {1e20f, 7, true, " 1E+20 "},
      {1e-7f, 7, true, " .0000001 "},
      {1e-8f, 7, true, " 1E-8 "},
      {1.5e-7f, 7, true, " 1.5E-7 "},
      {0.00012345678f, 7, true, " 1.234568E-4 "},
      {0.001234f, 7, true, " .001234 "},
      // File form: 15 digits, no blanks.
      {20.5, 15, false, "20.5"},
      {0.5, 15, false, ".5"},
      {0, 15, false, "0"},
      {-3, 15, false, "-3"},
      {-0.5, 15, false, "-.5"},
      {12345678, 15, false, "12345678"},
      {123456789012345, 15, false, "123456789012345"},
      {1e15, 15, false, "1E+15"},
      {0.1, 15, false, ".1"},
      {static_cast<double>(0.1f), 15, false, ".100000001490116"},
      {1234.5678, 15, false, "1234.5678"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.digits, c.blanks).view(), c.text)
        << "value " << c.value << " digits " << c.digits;
  }
}

}  // namespace
}  // namespace hk
