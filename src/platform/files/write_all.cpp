/*
 * Repeats write on what is left after a short or interrupted one; an empty buffer gives 0 without
 * a call.
 */
#include "platform/files/write_all.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace hk {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace hk
