// Sanitizer settings built into the fuzz targets. Freed blocks are held back to catch late
// uses; a smaller hold keeps the resident size of a long run well under the fuzzer's memory
// limit, so that the limit measures the readers and not the held-back blocks.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:detect_leaks=1";
}
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
