// Error reports: one line with the number and its name.
#include "platform/errors/error_report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hk {
namespace {

// Raises each number with its detail and checks that the caught report gives back the number and a
// one-line text: a detail follows a second colon, an empty one adds nothing, and each line feed or
// carriage return becomes a question mark.
TEST(ErrorReport, OneLineWithNumberAndName) {
  const struct {
    int number;
    std::string detail, line;
  } cases[] = {
      {ErrorFileNotFound, "taxi.top (in /home/x)",
       "Error 53: File not found: taxi.top (in /home/x)"},
      {ErrorInputPastEnd, "taxi.top", "Error 62: Input past end: taxi.top"},
      {ErrorIllegalFunctionCall, "", "Error 5: Illegal function call"},
      {ErrorIllegalFunctionCall, "tune \"a\nb\r\"",
       "Error 5: Illegal function call: tune \"a?b?\""},
  };
  for (const auto& c : cases) {
    try {
      RaiseError(c.number, c.detail);
      // Reached only when RaiseError returns instead of throwing.
      ADD_FAILURE() << "no report";
    } catch (const ErrorReport& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(std::string(e.what()), c.line);
    }
  }
}

}  // namespace
}  // namespace hk
