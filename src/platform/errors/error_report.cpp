#include "platform/errors/error_report.hpp"

namespace hk {

namespace {

// The names of the error numbers the platform services raise.
const char* ErrorName(int number) {
  switch (number) {
    case ErrorIllegalFunctionCall:
      return "Illegal function call";
    case ErrorBadFileNumber:
      return "Bad file number";
    case ErrorFileNotFound:
      return "File not found";
    case ErrorBadFileMode:
      return "Bad file mode";
    case ErrorDiskFull:
      return "Disk full";
    case ErrorInputPastEnd:
      return "Input past end";
    case ErrorFileSystem:
      return "File access error";
    default:
      return "Unprintable error";
  }
}

}  // namespace

ErrorReport::ErrorReport(int number, const std::string& text)
    : std::runtime_error(text), number_(number) {}

void RaiseError(int number, const std::string& detail) {
  std::string line = "Error " + std::to_string(number) + ": " + ErrorName(number);
  if (!detail.empty()) {
    line += ": ";
    // The report is one line: control bytes in file names or tune strings are shown as '?'.
    for (char c : detail) {
      const auto byte = static_cast<unsigned char>(c);
      line += (byte < 32 || byte == 127) ? '?' : c;
    }
  }
  throw ErrorReport(number, line);
}

}  // namespace hk
