#include "platform/text/float_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/compat/bit_cast.hpp"

namespace hk {

namespace {

// Exact whole numbers of up to Limbs * 9 decimal digits in base 10^9, least significant limb
// first. Big enough for every value and midpoint of a double scaled to a whole number.
class BigDecimal {
 public:
  static constexpr int Limbs = 200;
  static constexpr std::uint32_t Base = 1000000000u;

  explicit BigDecimal(std::uint64_t v = 0) {
    while (v != 0) {
      push(static_cast<std::uint32_t>(v % Base));
      v /= Base;
    }
  }

  // From decimal digits, most significant first.
  static BigDecimal FromDigits(const char* digits, int count) {
    BigDecimal n;
    for (int end = count; end > 0; end -= 9) {
      const int start = end > 9 ? end - 9 : 0;
      std::uint32_t limb = 0;
      for (int i = start; i < end; ++i)
        limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      n.push(limb);
    }
    n.trim();
    return n;
  }

  void MulSmall(std::uint32_t factor) {  // factor < 2^31
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t p = std::uint64_t{limb_[i]} * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(p % Base);
      carry = p / Base;
    }
    while (carry != 0) {
      push(static_cast<std::uint32_t>(carry % Base));
      carry /= Base;
    }
  }

  void MulPow2(int n) {
    for (; n >= 30; n -= 30) MulSmall(1u << 30);
    if (n > 0) MulSmall(1u << n);
  }

  void MulPow5(int n) {
    constexpr std::uint32_t Pow5_13 = 1220703125u;
    for (; n >= 13; n -= 13) MulSmall(Pow5_13);
    std::uint32_t f = 1;
    for (; n > 0; --n) f *= 5;
    if (f > 1) MulSmall(f);
  }

  void MulPow10(int n) {
    if (size_ == 0) return;
    const int shift = n / 9;
    if (shift > 0) {
      if (size_ + shift > Limbs) std::abort();
      std::memmove(limb_ + shift, limb_, sizeof(std::uint32_t) * static_cast<unsigned>(size_));
      std::memset(limb_, 0, sizeof(std::uint32_t) * static_cast<unsigned>(shift));
      size_ += shift;
    }
    std::uint32_t f = 1;
    for (int i = n % 9; i > 0; --i) f *= 10;
    if (f > 1) MulSmall(f);
  }

  void AddOne() {
    for (int i = 0; i < size_; ++i) {
      if (++limb_[i] < Base) return;
      limb_[i] = 0;
    }
    push(1);
  }

  int Compare(const BigDecimal& o) const {
    if (size_ != o.size_) return size_ < o.size_ ? -1 : 1;
    for (int i = size_ - 1; i >= 0; --i) {
      if (limb_[i] != o.limb_[i]) return limb_[i] < o.limb_[i] ? -1 : 1;
    }
    return 0;
  }

  // Writes the decimal digits, most significant first ("0" for zero); returns their count.
  int Digits(char* out) const {
    if (size_ == 0) {
      out[0] = '0';
      return 1;
    }
    int n = 0;
    for (std::uint32_t v = limb_[size_ - 1]; v != 0; v /= 10) ++n;
    for (std::uint32_t v = limb_[size_ - 1], i = 0; i < static_cast<std::uint32_t>(n); ++i) {
      out[n - 1 - static_cast<int>(i)] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    for (int i = size_ - 2; i >= 0; --i) {
      std::uint32_t v = limb_[i];
      for (int d = 8; d >= 0; --d) {
        out[n + d] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
      n += 9;
    }
    return n;
  }

 private:
  void push(std::uint32_t limb) {
    if (size_ == Limbs) std::abort();  // no value of a double needs this many digits
    limb_[size_++] = limb;
  }
  void trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limb_[Limbs] = {};
  int size_ = 0;
};

// A positive finite value as mantissa * 2^exponent, with the mantissa as large as the format
// allows. The gap to the next smaller value is half the gap to the next larger one when the
// mantissa is the smallest of its binade (and the binade is not the lowest).
struct Binary {
  std::uint64_t mantissa;
  int exponent;
  bool narrowBelow;
};

Binary Decode(float v) {
  const auto bits = BitCast<std::uint32_t>(v);
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  if (biased == 0) return {fraction, -149, false};
  return {fraction | 0x800000u, biased - 150, fraction == 0 && biased > 1};
}

Binary Decode(double v) {
  const auto bits = BitCast<std::uint64_t>(v);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
  const int biased = static_cast<int>((bits >> 52) & 0x7FFu);
  if (biased == 0) return {fraction, -1074, false};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075, fraction == 0 && biased > 1};
}

// Room for the digits of any double scaled to a whole number.
constexpr int DigitRoom = BigDecimal::Limbs * 9;

// The shortest digits that read back to the value, nearest to it among those.
struct Shortest {
  char digits[24];
  int count;
  int exponent;           // decimal exponent of the first digit
  char whole[DigitRoom];  // the exact whole part when the value is whole
  int wholeCount;
};

void FindShortest(const Binary& b, Shortest& out) {
  // The value and the two midpoints to its neighbours, all in units of 2^(exponent - 2) and
  // then made whole decimals: times 5^f, read with f digits after the point.
  const std::uint64_t m4 = b.mantissa * 4;
  BigDecimal value(m4), low(m4 - (b.narrowBelow ? 1 : 2)), high(m4 + 2);
  const int e = b.exponent - 2;
  int fractionDigits = 0;
  if (e >= 0) {
    value.MulPow2(e);
    low.MulPow2(e);
    high.MulPow2(e);
  } else {
    fractionDigits = -e;
    value.MulPow5(fractionDigits);
    low.MulPow5(fractionDigits);
    high.MulPow5(fractionDigits);
  }
  // A midpoint reads back to the value when the value's mantissa is even (ties to even).
  const bool even = (b.mantissa & 1) == 0;
  auto inside = [&](const BigDecimal& c) {
    const int lo = c.Compare(low), hi = c.Compare(high);
    return (lo > 0 || (even && lo == 0)) && (hi < 0 || (even && hi == 0));
  };

  char digits[DigitRoom];
  const int length = value.Digits(digits);
  out.wholeCount = length - fractionDigits;
  if (out.wholeCount > 0) std::memcpy(out.whole, digits, static_cast<std::size_t>(out.wholeCount));

  for (int k = 1; k <= length; ++k) {
    bool restZero = true;
    for (int i = k; i < length && restZero; ++i) restZero = digits[i] == '0';
    bool up = false;
    if (!restZero) {
      BigDecimal down = BigDecimal::FromDigits(digits, k);
      BigDecimal upper = down;
      upper.AddOne();
      down.MulPow10(length - k);
      upper.MulPow10(length - k);
      const bool downInside = inside(down), upInside = inside(upper);
      if (!downInside && !upInside) continue;
      if (downInside && upInside) {
        // The nearer one; a tie goes to the even last digit.
        const char first = digits[k];
        bool beyondHalf = false;
        for (int i = k + 1; i < length && !beyondHalf; ++i) beyondHalf = digits[i] != '0';
        if (first != '5') {
          up = first > '5';
        } else if (beyondHalf) {
          up = true;
        } else {
          up = (digits[k - 1] - '0') % 2 == 1;
        }
      } else {
        up = upInside;
      }
    }
    std::memcpy(out.digits, digits, static_cast<std::size_t>(k));
    out.count = k;
    out.exponent = length - 1 - fractionDigits;
    if (up) {
      int i = k - 1;
      while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
      if (i >= 0) {
        ++out.digits[i];
      } else {
        out.digits[0] = '1';
        ++out.exponent;
      }
    }
    while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
    return;
  }
}

// Appends to a bounded buffer; `ok` turns false once it does not fit.
struct Out {
  char* p;
  char* end;
  bool ok = true;
  void put(char c) {
    if (p == end) {
      ok = false;
      return;
    }
    *p++ = c;
  }
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
  void zeros(int n) {
    for (int i = 0; i < n; ++i) put('0');
  }
};

template <class T>
// NOLINTNEXTLINE(readability-non-const-parameter): the text is written through `out`
char* WriteFloatT(char* first, char* last, T value, FloatForm form) {
  Out out{first, last};
  if (std::signbit(value) && !std::isnan(value)) out.put('-');
  if (std::isnan(value)) {
    if (std::signbit(value)) out.put('-');
    out.put("nan", 3);
    return out.ok ? out.p : nullptr;
  }
  if (std::isinf(value)) {
    out.put("inf", 3);
    return out.ok ? out.p : nullptr;
  }
  if (value == 0) {
    out.put('0');
    return out.ok ? out.p : nullptr;
  }
  Shortest s{};
  FindShortest(Decode(std::fabs(value)), s);
  const int n = s.count, x = s.exponent;

  int fixedLength = 0;
  if (x >= n - 1) {
    fixedLength = x + 1;
  } else if (x >= 0) {
    fixedLength = n + 1;
  } else {
    fixedLength = n + 1 - x;
  }
  const int absExponent = x < 0 ? -x : x;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (absExponent >= 100 ? 3 : 2);

  if (form == FloatForm::Fixed || fixedLength <= scientificLength) {
    if (x >= n - 1) {
      out.put(s.whole, s.wholeCount);  // a whole number: every digit of it, exactly
    } else if (x >= 0) {
      out.put(s.digits, x + 1);
      out.put('.');
      out.put(s.digits + x + 1, n - x - 1);
    } else {
      out.put("0.", 2);
      out.zeros(-x - 1);
      out.put(s.digits, n);
    }
  } else {
    out.put(s.digits[0]);
    if (n > 1) {
      out.put('.');
      out.put(s.digits + 1, n - 1);
    }
    out.put('e');
    out.put(x < 0 ? '-' : '+');
    if (absExponent >= 100) out.put(static_cast<char>('0' + absExponent / 100));
    out.put(static_cast<char>('0' + absExponent / 10 % 10));
    out.put(static_cast<char>('0' + absExponent % 10));
  }
  return out.ok ? out.p : nullptr;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Compares digits * 10^q with k * 2^f exactly.
int CompareScaled(const BigDecimal& digits, int q, std::uint64_t k, int f) {
  BigDecimal x = digits, y(k);
  if (q > 0) x.MulPow10(q);
  if (q < 0) y.MulPow10(-q);
  if (f > 0) y.MulPow2(f);
  if (f < 0) x.MulPow2(-f);
  return x.Compare(y);
}

// More significant digits than this cannot change where a decimal falls between the midpoints
// of doubles (those have at most 767); the rest only count as "something more".
constexpr int KeptDigits = 800;

}  // namespace

char* WriteFloat(char* first, char* last, float value, FloatForm form) {
  return WriteFloatT(first, last, value, form);
}

char* WriteFloat(char* first, char* last, double value, FloatForm form) {
  return WriteFloatT(first, last, value, form);
}

ReadFloatResult ReadFixed(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  const char* wholeBegin = p;
  while (p != last && IsDigit(*p)) ++p;
  const char* wholeEnd = p;
  const char* fractionBegin = p;
  const char* fractionEnd = p;
  if (p != last && *p == '.') {
    fractionBegin = p + 1;
    fractionEnd = fractionBegin;
    while (fractionEnd != last && IsDigit(*fractionEnd)) ++fractionEnd;
  }
  if (wholeBegin == wholeEnd && fractionBegin == fractionEnd) {
    return {first, std::errc::invalid_argument};
  }
  const char* end =
      fractionEnd != fractionBegin || fractionBegin != wholeEnd ? fractionEnd : wholeEnd;

  // The significant digits, and the power of ten they are scaled by.
  char kept[KeptDigits + 1];
  int count = 0, q = -static_cast<int>(fractionEnd - fractionBegin);
  bool more = false;
  auto take = [&](char c, bool whole) {
    if (count == 0 && c == '0') return;
    if (count < KeptDigits) {
      kept[count++] = c;
    } else {
      more = more || c != '0';
      if (whole) ++q;
      return;
    }
  };
  for (const char* c = wholeBegin; c != wholeEnd; ++c) take(*c, true);
  for (const char* c = fractionBegin; c != fractionEnd; ++c) {
    if (count < KeptDigits) {
      take(*c, false);
    } else {
      more = more || *c != '0';
      ++q;  // a fraction digit not kept: the kept ones stand one place higher than counted
    }
  }
  if (more) {
    kept[count++] = '1';
    --q;
  }
  while (count > 0 && kept[count - 1] == '0') {
    --count;
    ++q;
  }
  if (count == 0) {
    value = negative ? -0.0 : 0.0;
    return {end, std::errc()};
  }
  // The value lies in [10^(magnitude - 1), 10^magnitude).
  const int magnitude = count + q;
  if (magnitude > std::numeric_limits<double>::max_exponent10 + 1 ||
      magnitude < std::numeric_limits<double>::min_exponent10 - 17) {
    return {end, std::errc::result_out_of_range};
  }
  const BigDecimal digits = BigDecimal::FromDigits(kept, count);

  // A guess from the first 17 digits, then exact steps to the nearest double.
  std::uint64_t lead = 0;
  const int leadCount = count < 17 ? count : 17;
  for (int i = 0; i < leadCount; ++i) lead = lead * 10 + static_cast<std::uint64_t>(kept[i] - '0');
  double guess = static_cast<double>(lead);
  constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  int scale = magnitude - leadCount;
  for (; scale > 22; scale -= 22) guess *= 1e22;
  for (; scale < -22; scale += 22) guess /= 1e22;
  guess = scale >= 0 ? guess * Pow10[scale] : guess / Pow10[-scale];
  if (std::isinf(guess)) guess = std::numeric_limits<double>::max();
  if (guess == 0) guess = std::numeric_limits<double>::denorm_min();

  constexpr double Infinity = std::numeric_limits<double>::infinity();
  for (;;) {
    const Binary b = Decode(guess);
    const bool odd = (b.mantissa & 1) != 0;
    const int above = CompareScaled(digits, q, 2 * b.mantissa + 1, b.exponent - 1);
    if (above > 0 || (above == 0 && odd)) {
      guess = std::nextafter(guess, Infinity);
      if (std::isinf(guess)) return {end, std::errc::result_out_of_range};
      if (above == 0) break;
      continue;
    }
    const int below = b.narrowBelow ? CompareScaled(digits, q, 4 * b.mantissa - 1, b.exponent - 2)
                                    : CompareScaled(digits, q, 2 * b.mantissa - 1, b.exponent - 1);
    if (below < 0 || (below == 0 && odd)) {
      guess = std::nextafter(guess, 0.0);
      if (guess == 0) return {end, std::errc::result_out_of_range};
      if (below == 0) break;
      continue;
    }
    break;
  }
  value = negative ? -guess : guess;
  return {end, std::errc()};
}

}  // namespace hk
