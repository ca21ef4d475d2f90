#include "platform/text/number_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hk {

namespace {

void Append(NumberText& out, std::string_view s) {
  for (char c : s) out.push_back(c);
}

// Whole and half numbers, such as the game's money, meter and counters, have a short exact
// decimal form: while it has no more digits than are kept, it is printed as it is. Returns
// false, having printed nothing, for any other magnitude.
bool PutWholeOrHalf(NumberText& out, double magnitude, int digits) {
  if (magnitude >= 1e15 || magnitude * 2 != std::floor(magnitude * 2)) return false;
  const auto whole = static_cast<std::uint64_t>(magnitude);
  const bool half = static_cast<double>(whole) != magnitude;
  std::uint64_t limit = 1;
  for (int i = half ? 1 : 0; i < digits; ++i) limit *= 10;
  if (whole >= limit) return false;
  char text[24];
  int n = 0;
  for (std::uint64_t w = whole; w != 0; w /= 10) text[n++] = static_cast<char>('0' + w % 10);
  while (n > 0) out.push_back(text[--n]);
  if (half) Append(out, ".5");
  return true;
}

// A magnitude cut to a number of significant digits: digits[0].digits[1..length) × 10^exponent,
// with no trailing zero.
struct SignificantDigits {
  char digits[20];
  int length;
  int exponent;
};

// Keeps `digits` digits of the magnitude, rounding up on a dropped digit of 5 or more. The
// decimal expansion is taken far beyond the digits kept, so that the dropped digit is exact and
// a dropped 5 rounds the magnitude up (printf alone would round a tie to even).
SignificantDigits RoundToDigits(double magnitude, int digits) {
  constexpr int Precision = 60;
  char buffer[Precision + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", Precision, magnitude);
  char expansion[Precision + 2];
  int count = 0;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') expansion[count++] = *p;

  SignificantDigits s{};
  s.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  std::memcpy(s.digits, expansion, static_cast<std::size_t>(digits));
  if (count > digits && expansion[digits] >= '5') {
    int i = digits - 1;
    while (i >= 0 && s.digits[i] == '9') s.digits[i--] = '0';
    if (i >= 0) {
      ++s.digits[i];
    } else {
      s.digits[0] = '1';  // 9.99..9 became 10.00..0
      std::memset(s.digits + 1, '0', static_cast<std::size_t>(digits - 1));
      ++s.exponent;
    }
  }
  s.length = digits;
  while (s.length > 1 && s.digits[s.length - 1] == '0') --s.length;
  return s;
}

// Lays the digits out: a whole number with its zeros up to the point, a fraction (".001234")
// while it needs no more places than digits are kept, else with an exponent ("1.234568E-4").
void PutDigits(NumberText& out, const SignificantDigits& s, int digits) {
  const std::string_view sig(s.digits, static_cast<std::size_t>(s.length));
  const int exponent = s.exponent;
  const int fractionDigits = s.length - 1 - exponent;
  if (fractionDigits <= 0 && exponent < digits) {
    Append(out, sig);
    for (int i = 0; i < -fractionDigits; ++i) out.push_back('0');
  } else if (fractionDigits > 0 && fractionDigits <= digits) {
    if (exponent >= 0) {
      Append(out, sig.substr(0, static_cast<std::size_t>(exponent) + 1));
      out.push_back('.');
      Append(out, sig.substr(static_cast<std::size_t>(exponent) + 1));
    } else {
      out.push_back('.');
      for (int i = 0; i < -exponent - 1; ++i) out.push_back('0');
      Append(out, sig);
    }
  } else {
    out.push_back(sig[0]);
    if (s.length > 1) {
      out.push_back('.');
      Append(out, sig.substr(1));
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    char e[12];
    std::snprintf(e, sizeof e, "%d", exponent < 0 ? -exponent : exponent);
    Append(out, e);
  }
}

}  // namespace

NumberText FormatNumber(double value, int digits, bool blanks) {
  digits = std::clamp(digits, 1, 17);
  NumberText out;
  if (std::signbit(value) && value != 0) {
    out.push_back('-');
  } else if (blanks) {
    out.push_back(' ');  // the sign's place
  }
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    Append(out, magnitude == 0 ? "0" : std::isnan(magnitude) ? "NAN" : "INF");
  } else if (!PutWholeOrHalf(out, magnitude, digits)) {
    PutDigits(out, RoundToDigits(magnitude, digits), digits);
  }
  if (blanks) out.push_back(' ');
  return out;
}

}  // namespace hk
