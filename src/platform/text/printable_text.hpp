#pragma once
// Texts from the outside world (options, file names, script lines) made safe to echo on a
// terminal: control characters and bytes that are not UTF-8 are shown as \xHH escapes.
#include <string>
#include <string_view>

namespace hk {

std::string PrintableText(std::string_view text);

}  // namespace hk
