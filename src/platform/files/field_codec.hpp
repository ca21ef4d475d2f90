#pragma once
// The fields of the game's sequential files as bytes: texts in quotes and numbers, separated by
// commas, a record ended by CR LF; and the reading of them back from whatever a file holds.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/fixed_text.hpp"
#include "platform/text/number_text.hpp"

namespace hk {

// What is written around and between fields. A text goes between quotes as it is.
constexpr std::string_view TextQuote = "\"";
constexpr std::string_view FieldSeparator = ",";
constexpr std::string_view RecordEnd = "\r\n";

// A number field: the number with 15 significant digits and no blanks.
NumberText NumberField(double value);

// The fields of a file's bytes, read in order. Only blanks are skipped before a field; a text
// in quotes runs to the closing quote, a bare one to a comma or CR (tabs and line feeds in it
// are dropped); a number is read as far as it is a decimal number.
class FieldReader {
 public:
  // The bytes to read; byte 26 (Ctrl-Z) ends the data.
  void Reset(std::string bytes);
  // Lets the bytes go.
  void Clear();
  // Skips the blanks before the next field; false when no field is left.
  bool NextField();
  // After NextField: the field as text (at most 255 bytes; longer fields are cut), or as a
  // number. Either takes at least one byte.
  FixedText<255> ReadText();
  double ReadNumber();

 private:
  void endField();

  std::string data_;  // the bytes up to the end of data
  std::size_t pos_ = 0;
};

}  // namespace hk
