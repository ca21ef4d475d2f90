#pragma once
// Setting runs of pixels in the surface's bytes: spans of a row, columns, and the pixels of a
// slanted line by the integer midpoint rule (from its left end, M steps along the major axis,
// m of them also one along the minor axis, 0 < m <= M: the error term starts at 2 * m - M, a
// minor step is taken whenever it is >= 0, and it grows by 2 * m - 2 * M after such a step and
// by 2 * m after any other). Each way of setting a line gives exactly the pixels of the rule.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hk {

// Sets 1 <= n < 16 bytes from p.
inline void ShortSpan(std::uint8_t* p, std::uint8_t c, int n) {
  if (n >= 8) {
    const std::uint64_t v = 0x0101010101010101ull * c;
    std::memcpy(p, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
  } else if (n >= 4) {
    const std::uint32_t v = 0x01010101u * c;
    std::memcpy(p, &v, 4);
    std::memcpy(p + n - 4, &v, 4);
  } else {
    p[0] = c;
    p[n - 1] = c;
    p[n / 2] = c;
  }
}

// Sets n >= 1 bytes from p. Long spans go to memset; for short ones, such as the rows of small
// boxes, a memset of a length the compiler knows to be small can become a slow string
// instruction, so they are written with overlapping wide stores instead.
inline void FillSpan(std::uint8_t* p, std::uint8_t c, int n) {
  if (n >= 128) {
    std::memset(p, c, static_cast<std::size_t>(n));
    return;
  }
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i v = _mm_set1_epi8(static_cast<char>(c));
    int i = 0;
    for (; i + 16 <= n; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 16), v);
    return;
  }
#endif
  if (n >= 16) {
    const std::uint64_t v = 0x0101010101010101ull * c;
    for (int i = 0; i + 8 <= n; i += 8) std::memcpy(p + i, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
    return;
  }
  ShortSpan(p, c, n);
}

// Sets n >= 1 bytes from p, `step` bytes apart: a column of pixels.
inline void FillColumn(std::uint8_t* p, std::uint8_t c, int n, std::ptrdiff_t step) {
  for (; n >= 4; n -= 4, p += 4 * step) {
    p[0] = c;
    p[step] = c;
    p[2 * step] = c;
    p[3 * step] = c;
  }
  for (; n > 0; --n, p += step) *p = c;
}

// Sets the n pixels at the offsets from p.
inline void SetAt(std::uint8_t* p, std::uint8_t c, const std::int32_t* offsets, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int j = 0; j < 8; ++j) p[offsets[i + j]] = c;
  }
  for (; i < n; ++i) p[offsets[i]] = c;
}

// Sets the n pixels at the offsets a from p to c and the n pixels at the offsets b from q to d,
// in turn: pixel i of the first set goes before pixel i of the second, and the two sets share
// no pixel but at the same i (such as two lines with their pixels numbered by the same rows), so
// the result is that of setting the whole first set and then the second; touching each place
// of the surface for both at once saves fetching it twice.
inline void SetAtInTurn(std::uint8_t* p, std::uint8_t c, const std::int32_t* a, std::uint8_t* q,
                        std::uint8_t d, const std::int32_t* b, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int j = 0; j < 4; ++j) {
      p[a[i + j]] = c;
      q[b[i + j]] = d;
    }
  }
  for (; i < n; ++i) {
    p[a[i]] = c;
    q[b[i]] = d;
  }
}

// Sets the pixel p and then `steps` more along a slanted line, from the midpoint rule's error
// term e at p (see SlantedPixels).
inline void StepPixels(std::uint8_t* p, std::uint8_t c, int steps, int e, int M, int m,
                       std::ptrdiff_t majorStep, std::ptrdiff_t minorStep) {
  const int flat = 2 * m, stepped = 2 * m - 2 * M;
  const std::ptrdiff_t diagonal = majorStep + minorStep;
  *p = c;
  for (int i = 0; i < steps; ++i) {
    const bool s = e >= 0;
    p += s ? diagonal : majorStep;
    e += s ? stepped : flat;
    *p = c;
  }
}

// Sets the pixels of a slanted line from its first pixel p on, steps of `majorStep` and
// `minorStep` bytes: pixel by pixel, a long line as two halves side by side.
void SlantedPixels(std::uint8_t* p, std::uint8_t c, int M, int m, std::ptrdiff_t majorStep,
                   std::ptrdiff_t minorStep);
// The same one run at a time (runs of pixels along the major axis for a steep or flat line,
// runs of diagonal steps for a line near the diagonal); meant for runs of three pixels and more.
void RunPixels(std::uint8_t* p, std::uint8_t c, int M, int m, std::ptrdiff_t majorStep,
               std::ptrdiff_t minorStep);

// How many of a slanted line's offsets are worked out at a time: one by one, four (SSE2) or
// eight (AVX2, when the processor has it).
enum class OffsetLanes { One, Four, Eight };
bool HasOffsetLanes(OffsetLanes lanes);
OffsetLanes WidestOffsetLanes();
// The pixels of a slanted line as byte offsets from its first pixel, for k = 0..M:
// k * majorStep + floor((2 * m * k + M) / (2 * M)) * minorStep, where majorStep and minorStep
// are 1 and a row of the screen (+-640) in some order. `out` has room for M + 8 offsets.
void LineOffsets(std::int32_t* out, int M, int m, int majorStep, int minorStep, OffsetLanes lanes);
inline void LineOffsets(std::int32_t* out, int M, int m, int majorStep, int minorStep) {
  LineOffsets(out, M, m, majorStep, minorStep, WidestOffsetLanes());
}

}  // namespace hk
