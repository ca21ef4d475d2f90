#include "platform/text/number_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hk {

namespace {

template <std::size_t N>
void Append(FixedText<N>& out, std::string_view s) {
  for (char c : s) out.push_back(c);
}

}  // namespace

NumberText FormatNumber(double value, int digits, bool blanks) {
  NumberText out;
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  const bool negative = std::signbit(value) && value != 0;
  if (negative) {
    out.push_back('-');
  } else if (blanks) {
    out.push_back(' ');
  }

  const double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    Append(out, magnitude == 0 ? "0" : std::isnan(magnitude) ? "NAN" : "INF");
    if (blanks) out.push_back(' ');
    return out;
  }

  // Whole and half numbers, such as the game's money, meter and counters, have a short exact
  // decimal form: while it has no more digits than are kept, it is printed as it is.
  if (magnitude < 1e15 && magnitude * 2 == std::floor(magnitude * 2)) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    const bool half = static_cast<double>(whole) != magnitude;
    std::uint64_t limit = 1;
    for (int i = half ? 1 : 0; i < digits; ++i) limit *= 10;
    if (whole < limit) {
      char text[24];
      int n = 0;
      for (std::uint64_t w = whole; w != 0; w /= 10) text[n++] = static_cast<char>('0' + w % 10);
      while (n > 0) out.push_back(text[--n]);
      if (half) Append(out, ".5");
      if (blanks) out.push_back(' ');
      return out;
    }
  }

  // The decimal expansion, far beyond the digits kept, so that the dropped digit is exact and
  // a dropped 5 rounds the magnitude up (printf alone would round a tie to even).
  constexpr int Precision = 60;
  char buffer[Precision + 16];
  std::snprintf(buffer, sizeof buffer, "%.*e", Precision, magnitude);
  char mantissa[Precision + 2];
  int count = 0;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa[count++] = *p;
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

  // Keep `digits` digits, rounding up on a dropped digit of 5 or more.
  char kept[20];
  std::memcpy(kept, mantissa, static_cast<std::size_t>(digits));
  if (count > digits && mantissa[digits] >= '5') {
    int i = digits - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept[0] = '1';  // 9.99..9 became 10.00..0
      std::memset(kept + 1, '0', static_cast<std::size_t>(digits - 1));
      ++exponent;
    }
  }
  int length = digits;
  while (length > 1 && kept[length - 1] == '0') --length;
  const std::string_view sig(kept, static_cast<std::size_t>(length));

  // The value is sig[0].sig[1..] x 10^exponent.
  const int fractionDigits = length - 1 - exponent;
  if (fractionDigits <= 0 && exponent < digits) {
    // A whole number: its digits, then the zeros up to the point.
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
    if (length > 1) {
      out.push_back('.');
      Append(out, sig.substr(1));
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    char e[12];
    std::snprintf(e, sizeof e, "%d", exponent < 0 ? -exponent : exponent);
    Append(out, e);
  }
  if (blanks) out.push_back(' ');
  return out;
}

}  // namespace hk
