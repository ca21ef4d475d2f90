#pragma once
// The number text of the screen and of the files.
#include "platform/text/fixed_text.hpp"

namespace hk {

// Longest number text: sign, up to 15 digits, point, exponent, blank.
using NumberText = FixedText<32>;

// The number text: `digits` significant digits (7 on the screen, 15 in files); with blanks the
// sign place (blank or "-") and the trailing blank are included, without them a negative
// number keeps only its "-".
NumberText FormatNumber(double value, int digits = 7, bool blanks = true);

}  // namespace hk
