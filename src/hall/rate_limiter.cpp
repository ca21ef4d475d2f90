/*
 * Keeps for each address the times of its counted posts, oldest first, and admits a new one while
 * fewer than the limit lie within the window. Stale addresses are cleared out only when a new one
 * finds the table full.
 */
#include "hall/rate_limiter.hpp"

#include <algorithm>

namespace hk {

namespace {

constexpr std::chrono::seconds Window{60};

void DropBefore(std::deque<RateLimiter::Clock::time_point>& times,
                RateLimiter::Clock::time_point from) {
  while (!times.empty() && times.front() <= from) times.pop_front();
}

}  // namespace

RateLimiter::RateLimiter(int perMinute, std::size_t maxAddresses)
    : perMinute_(perMinute), maxAddresses_(std::max<std::size_t>(1, maxAddresses)) {}

void RateLimiter::forgetStale(Clock::time_point now) {
  for (auto it = posts_.begin(); it != posts_.end();) {
    DropBefore(it->second, now - Window);
    it = it->second.empty() ? posts_.erase(it) : std::next(it);
  }
  // Still full: the addresses whose last post is oldest go, and with them their count.
  while (posts_.size() >= maxAddresses_) {
    auto oldest = std::min_element(posts_.begin(), posts_.end(), [](const auto& a, const auto& b) {
      return a.second.back() < b.second.back();
    });
    posts_.erase(oldest);
  }
}

bool RateLimiter::admit(const std::string& address, Clock::time_point now) {
  const std::lock_guard<std::mutex> lock(mutex_);
  auto it = posts_.find(address);
  if (it == posts_.end()) {
    if (posts_.size() >= maxAddresses_) forgetStale(now);
    it = posts_.emplace(address, std::deque<Clock::time_point>{}).first;
  }
  DropBefore(it->second, now - Window);
  // A refused post is not recorded, so trying again does not lengthen the wait.
  if (static_cast<int>(it->second.size()) >= perMinute_) return false;
  it->second.push_back(now);
  return true;
}

}  // namespace hk
