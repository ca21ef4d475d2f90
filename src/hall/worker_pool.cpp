/*
 * Runs jobs on a fixed set of threads that share one queue. submit and the destructor change the
 * queue and the stop flag under mutex_, then signal wake_, on which idle workers sleep.
 */
#include "hall/worker_pool.hpp"

#include <sched.h>

#include <algorithm>
#include <utility>

namespace hk {

unsigned CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(unsigned threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
  // Zero threads would leave queued jobs waiting forever, so at least one is started.
  threads = std::max(1u, threads);
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool WorkerPool::submit(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || queue_.size() >= maxQueued_) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked before the queue, so a stopping worker takes no further job.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs outside the lock, so other workers and submit are not held up.
    job();
  }
}

}  // namespace hk
