#include "backend/headless/headless_backend.hpp"

namespace hk {

void HeadlessBackend::sleepUntil(double t) {
  // Headless time is virtual: waiting only moves it on.
  if (t > time_) time_ = t;
}

}  // namespace hk
