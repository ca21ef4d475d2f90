#pragma once
// The replays' threads: one a core, each taking the next job from a queue of bounded length,
// so that a flood of posts waits its turn or is turned away instead of starving the machine.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hk {

// The cores this process may run on (its affinity mask, so that a container's or a taskset's
// share counts, not the machine's).
unsigned CoresAvailable();

class WorkerPool {
 public:
  WorkerPool(unsigned threads, std::size_t maxQueued);
  // Lets the jobs that are running finish; the ones still queued are dropped.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a job; false when the queue is full (the job is not taken).
  bool submit(std::function<void()> job);
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::size_t maxQueued_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hk
