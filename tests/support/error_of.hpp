#pragma once
// The error report that a call stops with.
#include <functional>
#include <string>

#include "platform/errors/error_report.hpp"

namespace hk::test {

// The error number raised by `f`, or -1 when it returns normally; `text` gets the report.
inline int ErrorOf(const std::function<void()>& f, std::string* text = nullptr) {
  try {
    f();
  } catch (const ErrorReport& e) {
    if (text != nullptr) *text = e.what();
    return e.number();
  }
  return -1;
}

}  // namespace hk::test
