#pragma once
// Decimal text of floating-point numbers, the same on every toolchain: the shortest text that
// reads back to the value (as std::to_chars writes it), and the correctly rounded reading of a
// fixed-point decimal (as std::from_chars with chars_format::fixed reads it). Some standard
// libraries the game is built with have neither for floating point.
#include <system_error>

namespace hk {

enum class FloatForm {
  Shortest,  // fixed or scientific, whichever is shorter (fixed when both are as long)
  Fixed,     // always fixed-point, still with the fewest digits that read back
};

// Writes `value` into [first, last) without a terminating NUL. Among the texts with the fewest
// characters that read back to exactly `value` it takes the one nearest to it; a whole number
// written in full is written exactly. Infinities and NaN are "inf", "-inf", "nan", "-nan".
// Returns one past the last character written, or nullptr when the room is too small.
char* WriteFloat(char* first, char* last, float value, FloatForm form = FloatForm::Shortest);
char* WriteFloat(char* first, char* last, double value, FloatForm form = FloatForm::Shortest);

struct ReadFloatResult {
  const char* ptr;  // one past the text taken
  std::errc ec;     // invalid_argument: no number here; result_out_of_range: too large or small
};

// Reads the longest beginning of [first, last) of the form [-]digits[.digits] or [-].digits,
// rounded to the nearest double (ties to even). On success sets `value`; when there is no number
// or it does not fit a double (beyond the largest, or so small that it reads as zero) `value` is
// left as it was. Infinities and NaN are not read.
ReadFloatResult ReadFixed(const char* first, const char* last, double& value);

}  // namespace hk
