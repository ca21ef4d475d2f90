// The pixels of slanted lines: pixel by pixel, run by run, and as offsets.
#include "platform/surface/pixel_runs.hpp"

#include <algorithm>

#include "platform/surface/screen.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HK_WIDE_OFFSETS 1
#endif

namespace hk {

namespace {

// The state of the integer midpoint rule for a slanted line after k steps along its major axis:
// `minor` is how many of them also stepped along the minor axis, `error` the error term then.
// The rule starts with the error 2 * m - M (M and m the lengths along the two axes), steps on
// the minor axis whenever the error is >= 0, and adds 2 * m - 2 * M after such a step and 2 * m
// after any other; that makes minor = floor((2 * m * k + M) / (2 * M)).
struct MidpointState {
  int minor, error;
};
MidpointState MidpointAfter(int majorLength, int minorLength, int k) {
  const int minor = (2 * minorLength * k + majorLength) / (2 * majorLength);
  return {minor, 2 * minorLength - majorLength + 2 * minorLength * k - 2 * majorLength * minor};
}

// How the pixels of one run are set: along a row with wide stores, along a row a few at a time,
// or one by one `inRun` bytes apart.
enum class RunKind { Wide, Short, Strided };

template <bool AlongAxis, RunKind Kind>
void Runs(std::uint8_t* p, std::uint8_t c, int M, int m, std::ptrdiff_t inRun,
          std::ptrdiff_t toNext) {
  const int across = AlongAxis ? m : M - m;  // steps from one run to the next
  const int length = M / across, rest = 2 * M - 2 * across * length, twice = 2 * across;
  // Sets n pixels of a run from q on and returns where the run would go on.
  auto fill = [&](std::uint8_t* q, int n) {
    if constexpr (Kind == RunKind::Wide) {
      FillSpan(q, c, n);
      return q + n;
    } else if constexpr (Kind == RunKind::Short) {
      ShortSpan(q, c, n);
      return q + n;
    } else {
      FillColumn(q, c, n, inRun);
      return q + n * inRun;
    }
  };
  // The first run, and how far the second run's start lies beyond a whole multiple (times
  // 2 * across), which decides the length of every later run.
  const int first = AlongAxis ? (M + twice - 1) / twice : M / twice + 1;
  int d = AlongAxis ? twice * first - M : M % twice;
  const std::ptrdiff_t gap = toNext - inRun;
  p = fill(p, first) + gap;
  int k = first;
  // The runs between: `length` pixels each and one more where the remainder says so, written
  // without a branch (to a spare byte when it is not wanted).
  std::uint8_t spare;
  for (int i = 1; i < across; ++i) {
    const bool longer = AlongAxis ? d < rest : d >= twice - rest;
    std::uint8_t* end = fill(p, length);
    *(longer ? end : &spare) = c;
    d += AlongAxis ? (longer ? twice : 0) - rest : rest - (longer ? twice : 0);
    p = end + (longer ? inRun : 0) + gap;
    k += length + longer;
  }
  fill(p, M + 1 - k);
}

// The offsets of a slanted line (see LineOffsets) several at a time: the place across the major
// axis is taken in single precision from (2 * m * k + M + 1/2) / (2 * M). That value is never
// whole and lies at least 1 / (4 * M) from the next whole number, while its product with the
// rounded reciprocal of 2 * M is off by less than 1e-4 on this screen, so truncating it gives
// the exact floor of (2 * m * k + M) / (2 * M). All sums stay whole numbers (and halves) far
// below 2^24, so they are exact in single precision too.
#if defined(HK_WIDE_OFFSETS)
// Eight at a time, on processors with AVX2.
__attribute__((target("avx2"))) void OffsetsEight(std::int32_t* out, int M, int m, int majorStep,
                                                  int minorStep) {
  const __m256 inverse = _mm256_set1_ps(1.0f / static_cast<float>(2 * M));
  const float n0 = static_cast<float>(M) + 0.5f, dn = static_cast<float>(2 * m);
  __m256 n = _mm256_setr_ps(n0, n0 + dn, n0 + 2 * dn, n0 + 3 * dn, n0 + 4 * dn, n0 + 5 * dn,
                            n0 + 6 * dn, n0 + 7 * dn);
  const __m256 nStep = _mm256_set1_ps(8 * dn);
  __m256i k =
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(majorStep));
  const __m256i kStep = _mm256_set1_epi32(8 * majorStep);
  const __m256i across = _mm256_set1_epi32(minorStep);
  // Sixteen a pass, as two runs of eight that do not wait on each other; the last eight alone.
  __m256 n2 = _mm256_add_ps(n, nStep);
  __m256i k2 = _mm256_add_epi32(k, kStep);
  const __m256 nStep2 = _mm256_add_ps(nStep, nStep);
  const __m256i kStep2 = _mm256_add_epi32(kStep, kStep);
  for (int i = 0; i <= M; i += 16) {
    const __m256i minor = _mm256_cvttps_epi32(_mm256_mul_ps(n, inverse));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_add_epi32(k, _mm256_mullo_epi32(minor, across)));
    if (i + 8 > M) break;
    const __m256i minor2 = _mm256_cvttps_epi32(_mm256_mul_ps(n2, inverse));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8),
                        _mm256_add_epi32(k2, _mm256_mullo_epi32(minor2, across)));
    n = _mm256_add_ps(n, nStep2);
    n2 = _mm256_add_ps(n2, nStep2);
    k = _mm256_add_epi32(k, kStep2);
    k2 = _mm256_add_epi32(k2, kStep2);
  }
}
#endif

#if defined(__SSE2__)
// Four at a time.
void OffsetsFour(std::int32_t* out, int M, int m, int majorStep, int minorStep) {
  const __m128 inverse = _mm_set1_ps(1.0f / static_cast<float>(2 * M));
  const float n0 = static_cast<float>(M) + 0.5f, dn = static_cast<float>(2 * m);
  __m128 n = _mm_setr_ps(n0, n0 + dn, n0 + 2 * dn, n0 + 3 * dn);
  const __m128 nStep = _mm_set1_ps(4 * dn);
  __m128i k = _mm_setr_epi32(0, majorStep, 2 * majorStep, 3 * majorStep);
  const __m128i kStep = _mm_set1_epi32(4 * majorStep);
  const __m128i negate = _mm_set1_epi32(minorStep < 0 ? -1 : 0);
  for (int i = 0; i <= M; i += 4) {
    const __m128i minor = _mm_cvttps_epi32(_mm_mul_ps(n, inverse));
    __m128i across;
    if (minorStep == 1) {
      across = minor;
    } else {  // minor * ScreenWidth, negated for a line that goes up
      static_assert(ScreenWidth == 512 + 128);
      const __m128i row = _mm_add_epi32(_mm_slli_epi32(minor, 9), _mm_slli_epi32(minor, 7));
      across = _mm_sub_epi32(_mm_xor_si128(row, negate), negate);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi32(k, across));
    n = _mm_add_ps(n, nStep);
    k = _mm_add_epi32(k, kStep);
  }
}
#endif

// One by one, stepping the midpoint rule.
void OffsetsOne(std::int32_t* out, int M, int m, int majorStep, int minorStep) {
  const int flat = 2 * m, stepped = 2 * m - 2 * M;
  int e = flat - M, offset = 0;
  out[0] = 0;
  for (int i = 1; i <= M; ++i) {
    const bool s = e >= 0;
    offset += s ? majorStep + minorStep : majorStep;
    e += s ? stepped : flat;
    out[i] = offset;
  }
}

}  // namespace

// Sets the pixels of a slanted line from its first pixel p on: M steps of `majorStep` bytes,
// each followed by `minorStep` bytes more where the midpoint rule says so (0 < m <= M). The
// steps are taken without branches, and a long line is drawn as two halves side by side, each
// started from the rule's state at its first pixel, so that neither waits on the other.
void SlantedPixels(std::uint8_t* p, std::uint8_t c, int M, int m, std::ptrdiff_t majorStep,
                   std::ptrdiff_t minorStep) {
  *p = c;
  const int flat = 2 * m, stepped = 2 * m - 2 * M;
  const std::ptrdiff_t diagonal = majorStep + minorStep;
  std::uint8_t* a = p;
  int ea = flat - M;
  int done = 0;
  if (M >= 16) {
    const int half = M / 2;
    const MidpointState at = MidpointAfter(M, m, half);
    std::uint8_t* b = p + half * majorStep + at.minor * minorStep;
    int eb = at.error;
    for (int i = 0; i < half; ++i) {
      const bool sa = ea >= 0, sb = eb >= 0;
      a += sa ? diagonal : majorStep;
      b += sb ? diagonal : majorStep;
      ea += sa ? stepped : flat;
      eb += sb ? stepped : flat;
      *a = c;
      *b = c;
    }
    a = b;
    ea = eb;
    done = 2 * half;
  }
  for (int i = done; i < M; ++i) {
    const bool sa = ea >= 0;
    a += sa ? diagonal : majorStep;
    ea += sa ? stepped : flat;
    *a = c;
  }
}

// Sets the pixels of a slanted line from its first pixel p on, one run at a time, when the
// runs are long: M steps along the major axis, m of them also along the minor axis (0 < m <=
// M). The midpoint rule puts pixel k of the major axis at place floor((2 * m * k + M) / (2 * M))
// of the minor axis. A steep or flat line (m <= M / 2) is drawn in runs of pixels that share a
// place on the minor axis, which lie side by side along the major axis: run s (0 < s <= m)
// starts at the first k with 2 * m * k >= 2 * M * s - M. A line near the diagonal (m > M / 2)
// is drawn in runs of diagonal steps between its a = M - m plain steps: run u (0 < u <= a)
// starts at the first k with 2 * a * k > 2 * M * u - M. Either way the start moves on from one
// run to the next by the same whole number or one more, as a remainder says, and the first and
// the last run are shorter.
void RunPixels(std::uint8_t* p, std::uint8_t c, int M, int m, std::ptrdiff_t majorStep,
               std::ptrdiff_t minorStep) {
  if (2 * m > M) {
    if (m == M) {
      FillColumn(p, c, M + 1, majorStep + minorStep);
    } else {
      Runs<false, RunKind::Strided>(p, c, M, m, majorStep + minorStep, majorStep);
    }
  } else if (majorStep != 1) {
    Runs<true, RunKind::Strided>(p, c, M, m, majorStep, minorStep + majorStep);
  } else if (M >= 15 * m) {  // runs of 15 pixels and more (the first and last run, of half
                             // that, included)
    Runs<true, RunKind::Wide>(p, c, M, m, 1, minorStep + 1);
  } else {
    Runs<true, RunKind::Short>(p, c, M, m, 1, minorStep + 1);
  }
}

bool HasOffsetLanes(OffsetLanes lanes) {
#if defined(HK_WIDE_OFFSETS)
  if (lanes == OffsetLanes::Eight) return __builtin_cpu_supports("avx2");
#else
  if (lanes == OffsetLanes::Eight) return false;
#endif
#if defined(__SSE2__)
  return true;
#else
  return lanes == OffsetLanes::One;
#endif
}

OffsetLanes WidestOffsetLanes() {
  if (HasOffsetLanes(OffsetLanes::Eight)) return OffsetLanes::Eight;
  if (HasOffsetLanes(OffsetLanes::Four)) return OffsetLanes::Four;
  return OffsetLanes::One;
}

void LineOffsets(std::int32_t* out, int M, int m, int majorStep, int minorStep, OffsetLanes lanes) {
#if defined(HK_WIDE_OFFSETS)
  if (lanes == OffsetLanes::Eight) {
    OffsetsEight(out, M, m, majorStep, minorStep);
    return;
  }
#endif
#if defined(__SSE2__)
  if (lanes != OffsetLanes::One) {
    OffsetsFour(out, M, m, majorStep, minorStep);
    return;
  }
#endif
  static_cast<void>(lanes);  // without SSE2 there is one way only
  OffsetsOne(out, M, m, majorStep, minorStep);
}

}  // namespace hk
