#include "platform/text/float_text.hpp"

#include <fast_float/fast_float.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace hk {

namespace {

// Appends to a bounded buffer; once something did not fit, end() is nullptr.
class BoundedOut {
 public:
  BoundedOut(char* first, char* last) : p_(first), end_(last) {}

  void put(char c) {
    if (p_ == end_) {
      ok_ = false;
      return;
    }
    *p_++ = c;
  }
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
  void zeros(int n) {
    for (int i = 0; i < n; ++i) put('0');
  }
  // A whole number in full, every digit of its exact value: printf's "%.0f" is exact in both C
  // libraries the game is built with (GNU and Emscripten's musl).
  void wholeNumber(double value) {
    char text[320];  // 309 digits at most
    const int length = std::snprintf(text, sizeof text, "%.0f", value);
    put(text, length);
  }
  char* end() const { return ok_ ? p_ : nullptr; }

 private:
  char* p_;
  char* end_;
  bool ok_ = true;
};

// A positive finite value's shortest decimal: digits[0].digits[1..count) × 10^exponent, with no
// trailing zero.
struct ShortestDecimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// fmt finds the shortest digits that read back to the value, the nearest one among them, but
// lays them out its own way ("1e-05", "0.0001", "1000000000000000", "1e+16"); only the digits
// and where the point belongs are taken from its text.
template <class T>
ShortestDecimal FindShortest(T magnitude) {
  char text[40];
  const auto written = fmt::format_to_n(text, sizeof text, FMT_COMPILE("{}"), magnitude);
  const char* const end = text + std::min(written.size, sizeof text);

  ShortestDecimal d;
  int seen = 0;          // digits before the exponent
  int point = -1;        // digits before the point
  int significant = -1;  // digits before the first one that is not zero
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = seen;
      continue;
    }
    if (significant < 0 && *p != '0') significant = seen;
    if (significant >= 0) d.digits[d.count++] = *p;
    ++seen;
  }
  if (point < 0) point = seen;
  int exponent = 0;
  if (p != end) {  // "e+22", "e-05"
    const bool negative = p + 1 != end && p[1] == '-';
    for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  d.exponent = point - 1 - significant + exponent;
  return d;
}

// Lengths of the two layouts of n digits whose first stands at 10^x.
int FixedLength(int n, int x) {
  if (x >= n - 1) return x + 1;  // whole: n digits and zeros
  if (x >= 0) return n + 1;      // a point among the digits
  return n + 1 - x;              // "0." and zeros in front
}

int ScientificLength(int n, int x) {
  const int exponentDigits = std::abs(x) >= 100 ? 3 : 2;
  return n + (n > 1 ? 1 : 0) + 2 + exponentDigits;  // d[.ddd]e±xx
}

void PutScientific(BoundedOut& out, const ShortestDecimal& d) {
  out.put(d.digits[0]);
  if (d.count > 1) {
    out.put('.');
    out.put(d.digits + 1, d.count - 1);
  }
  out.put('e');
  out.put(d.exponent < 0 ? '-' : '+');
  const int e = std::abs(d.exponent);
  if (e >= 100) out.put(static_cast<char>('0' + e / 100));
  out.put(static_cast<char>('0' + e / 10 % 10));
  out.put(static_cast<char>('0' + e % 10));
}

// A value with digits after the point, in fixed form.
void PutFraction(BoundedOut& out, const ShortestDecimal& d) {
  if (d.exponent >= 0) {
    out.put(d.digits, d.exponent + 1);
    out.put('.');
    out.put(d.digits + d.exponent + 1, d.count - d.exponent - 1);
  } else {
    out.put("0.", 2);
    out.zeros(-d.exponent - 1);
    out.put(d.digits, d.count);
  }
}

template <class T>
void PutMagnitude(BoundedOut& out, T magnitude, FloatForm form) {
  const ShortestDecimal d = FindShortest(magnitude);
  const int n = d.count, x = d.exponent;
  if (form == FloatForm::Shortest && ScientificLength(n, x) < FixedLength(n, x)) {
    PutScientific(out, d);
  } else if (x >= n - 1) {
    // Not the shortest digits and zeros: 3.4028235e38f is 340282346638528859811704183484516925440.
    out.wholeNumber(magnitude);
  } else {
    PutFraction(out, d);
  }
}

template <class T>
char* WriteAnyFloat(char* first, char* last, T value, FloatForm form) {
  BoundedOut out(first, last);
  if (std::signbit(value)) out.put('-');  // "-nan" too
  if (std::isnan(value)) {
    out.put("nan", 3);
  } else if (std::isinf(value)) {
    out.put("inf", 3);
  } else if (value == 0) {
    out.put('0');
  } else {
    PutMagnitude(out, std::fabs(value), form);
  }
  return out.end();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

char* WriteFloat(char* first, char* last, float value, FloatForm form) {
  return WriteAnyFloat(first, last, value, form);
}

char* WriteFloat(char* first, char* last, double value, FloatForm form) {
  return WriteAnyFloat(first, last, value, form);
}

ReadFloatResult ReadFixed(const char* first, const char* last, double& value) {
  // fast_float would also read "inf" and "nan": only a digit or the point may follow the sign.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || !(IsDigit(*p) || *p == '.')) return {first, std::errc::invalid_argument};

  double read = 0;
  const auto r = fast_float::from_chars(first, last, read, fast_float::chars_format::fixed);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  // fast_float reads a number beyond the largest double as infinity and one below the smallest
  // as zero; neither is the number written, so both are out of range and `value` stays.
  const bool lost =
      std::isinf(read) ||
      (read == 0 && std::any_of(first, r.ptr, [](char c) { return c > '0' && c <= '9'; }));
  if (lost) return {r.ptr, std::errc::result_out_of_range};
  value = read;
  return {r.ptr, std::errc()};
}

}  // namespace hk
