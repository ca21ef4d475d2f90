#pragma once
// Error reports: the one way the platform services stop the program. The report travels up as
// an exception to main, which prints its one line, shows it in the window if there is one, and
// ends with exit status 1.
#include <stdexcept>
#include <string>

namespace hk {

// The numbers of the reports, each with its fixed name in the report's text.
constexpr int ErrorIllegalFunctionCall = 5;  // a bad argument: a tune, a text cursor position
constexpr int ErrorBadFileNumber = 52;       // a read or write with no file open
constexpr int ErrorFileNotFound = 53;
constexpr int ErrorBadFileMode = 54;  // a read from a file open for writing, or the other way
constexpr int ErrorDiskFull = 61;
constexpr int ErrorInputPastEnd = 62;
// The operating system's own file errors carry this number with their own text.
constexpr int ErrorFileSystem = 75;

class ErrorReport : public std::runtime_error {
 public:
  ErrorReport(int number, const std::string& text);
  int number() const { return number_; }

 private:
  int number_;
};

// Builds the one-line report and throws it.
[[noreturn]] void RaiseError(int number, const std::string& detail);

}  // namespace hk
