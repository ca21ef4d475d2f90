#pragma once
// How many runs one address may post a minute. Kept in memory only: the store never learns a
// client's address.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hk {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // `perMinute` posts in any 60 seconds; addresses past `maxAddresses` push out the stalest.
  explicit RateLimiter(int perMinute, std::size_t maxAddresses = 100000);

  // Counts a post from `address` at `now` unless the address has had its share in the minute
  // before; returns whether it was counted.
  bool admit(const std::string& address, Clock::time_point now = Clock::now());

 private:
  void forgetStale(Clock::time_point now);

  std::mutex mutex_;
  int perMinute_;
  std::size_t maxAddresses_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> posts_;
};

}  // namespace hk
