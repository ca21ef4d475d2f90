#include "platform/files/field_codec.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/text/ascii.hpp"

namespace hk {

namespace {

constexpr char EndOfData = 26;  // Ctrl-Z

// Reads a number field as far as it is a decimal number: sign, digits with a point, exponent
// after E or D. What follows the longest such beginning is ignored.
class NumberScanner {
 public:
  void feed(char c) {
    switch (state_) {
      case Start:
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          state_ = Integer;
          return;
        }
        [[fallthrough]];
      case Integer:
        if (IsAsciiDigit(c)) return mantissaDigit(c, false);
        if (c == '.') {
          state_ = Fraction;
          return;
        }
        return exponentMark(c);
      case Fraction:
        if (IsAsciiDigit(c)) return mantissaDigit(c, true);
        return exponentMark(c);
      case ExponentStart:
        if (c == '+' || c == '-') {
          exponentNegative_ = c == '-';
          state_ = Exponent;
          return;
        }
        [[fallthrough]];
      case Exponent:
        if (IsAsciiDigit(c)) {
          if (exponent_ < 100000) exponent_ = exponent_ * 10 + (c - '0');
          state_ = Exponent;
          return;
        }
        state_ = Done;
        return;
      case Done:
        return;
    }
  }

  double value() const {
    if (digitCount_ == 0) return 0;  // no digits, or zero
    const long exponent = (exponentNegative_ ? -exponent_ : exponent_) + scale_;
    char text[MaxDigits + 32];
    std::memcpy(text, digits_, digitCount_);
    std::snprintf(text + digitCount_, sizeof text - digitCount_, "e%ld", exponent);
    double v = std::strtod(text, nullptr);
    // Beyond single precision the value stops at the largest one, as an overflow does.
    v = std::min<double>(v, FLT_MAX);
    return negative_ ? -v : v;
  }

 private:
  enum State { Start, Integer, Fraction, ExponentStart, Exponent, Done };
  static constexpr std::size_t MaxDigits = 40;

  void mantissaDigit(char c, bool fraction) {
    if (digitCount_ == 0 && c == '0') {
      if (fraction) --scale_;  // leading zeros after the point only move the point
    } else if (digitCount_ < MaxDigits) {
      digits_[digitCount_++] = c;
      if (fraction) --scale_;
    } else if (!fraction) {
      ++scale_;  // digits beyond the kept ones still count in the integer part
    }
    if (state_ == Start) state_ = Integer;
    sawDigit_ = true;
  }
  void exponentMark(char c) {
    const char u = AsciiUpper(c);
    state_ = (sawDigit_ && (u == 'E' || u == 'D')) ? ExponentStart : Done;
  }

  State state_ = Start;
  bool negative_ = false, sawDigit_ = false, exponentNegative_ = false;
  char digits_[MaxDigits] = {};
  std::size_t digitCount_ = 0;
  long scale_ = 0;     // power of ten applied to the kept digits
  long exponent_ = 0;  // the written exponent, capped
};

}  // namespace

NumberText NumberField(double value) {
  return FormatNumber(value, 15, false);
}

void FieldReader::Reset(std::string bytes) {
  data_ = std::move(bytes);
  const std::size_t end = data_.find(EndOfData);
  if (end != std::string::npos) data_.resize(end);
  pos_ = 0;
}

void FieldReader::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

bool FieldReader::NextField() {
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  return pos_ < data_.size();
}

void FieldReader::endField() {
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n'))
    ++pos_;
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
}

FixedText<255> FieldReader::ReadText() {
  FixedText<255> text;
  if (data_[pos_] == '"') {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"') text.push_back(data_[pos_++]);
    if (pos_ < data_.size()) ++pos_;  // the closing quote
  } else {
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r') {
      const char c = data_[pos_++];
      if (c != '\t' && c != '\n') text.push_back(c);
    }
  }
  endField();
  return text;
}

double FieldReader::ReadNumber() {
  NumberScanner number;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == ',' || c == ' ' || c == '\r') break;
    ++pos_;
    if (c != '\t' && c != '\n') number.feed(c);
  }
  endField();
  return number.value();
}

}  // namespace hk
