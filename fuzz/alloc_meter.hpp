#pragma once
// Measures how far the heap grows during one fuzz input: every allocation made on the fuzzing
// thread while the meter runs is counted, every free taken off, and the highest point is kept.
// A reader whose memory is not bounded by the size of its input shows up as a peak far above
// a small multiple of that size.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace hk::fuzz {

class AllocMeter {
 public:
  // Installs the allocator hooks once per process.
  static void Install() {
    if (__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) == 0) {
      std::fprintf(stderr, "cannot install the allocator hooks\n");
      std::abort();
    }
  }

  static void Start() {
    live_ = 0;
    peak_ = 0;
    running_ = true;
  }
  // Stops the meter; returns the peak growth in bytes above the heap at Start.
  static long Stop() {
    running_ = false;
    return peak_;
  }

 private:
  static void OnMalloc(const volatile void*, std::size_t size) {
    if (!running_) return;
    live_ += static_cast<long>(size);
    if (live_ > peak_) peak_ = live_;
  }
  static void OnFree(const volatile void* ptr) {
    // The hook runs before the block is released, so its size can still be asked.
    if (running_) live_ -= static_cast<long>(__sanitizer_get_allocated_size(ptr));
  }

  static inline thread_local bool running_ = false;
  static inline thread_local long live_ = 0;
  static inline thread_local long peak_ = 0;
};

// Stops the process with a message; the fuzzer keeps the input that led here.
[[noreturn]] inline void Finding(const char* what) {
  std::fprintf(stderr, "FINDING: %s\n", what);
  std::abort();
}

}  // namespace hk::fuzz
