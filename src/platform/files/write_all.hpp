#pragma once
// Writing a whole buffer through a descriptor, as the file layer's writers do.
#include <string_view>

namespace hk {

// Writes all of `bytes` at the file's position, again after an interrupted write; returns 0
// or the error.
int WriteAll(int fd, std::string_view bytes);

}  // namespace hk
