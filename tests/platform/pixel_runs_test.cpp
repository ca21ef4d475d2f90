// The offsets of a slanted line, worked out one, four or eight at a time, against the midpoint
// rule taken step by step.
#include "platform/surface/pixel_runs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/surface/screen.hpp"

namespace hk {
namespace {

std::vector<std::int32_t> StepByStep(int M, int m, int majorStep, int minorStep) {
  std::vector<std::int32_t> out{0};
  int e = 2 * m - M, offset = 0;
  for (int k = 1; k <= M; ++k) {
    const bool step = e >= 0;
    e += step ? 2 * m - 2 * M : 2 * m;
    offset += majorStep + (step ? minorStep : 0);
    out.push_back(offset);
  }
  return out;
}

struct Way {
  const char* name;
  int majorStep, minorStep;
};
constexpr Way Ways[] = {
    {"flat, going down", 1, ScreenWidth},
    {"flat, going up", 1, -ScreenWidth},
    {"steep, going down", ScreenWidth, 1},
    {"steep, going up", -ScreenWidth, 1},
};

void ExpectSameOffsets(int M, int m, const Way& way) {
  const std::vector<std::int32_t> rule = StepByStep(M, m, way.majorStep, way.minorStep);
  for (const OffsetLanes lanes : {OffsetLanes::One, OffsetLanes::Four, OffsetLanes::Eight}) {
    if (!HasOffsetLanes(lanes)) continue;
    std::array<std::int32_t, ScreenWidth + 8> out{};
    LineOffsets(out.data(), M, m, way.majorStep, way.minorStep, lanes);
    for (int k = 0; k <= M; ++k) {
      ASSERT_EQ(out[static_cast<std::size_t>(k)], rule[static_cast<std::size_t>(k)])
          << way.name << ", " << static_cast<int>(lanes) << " lanes, M " << M << ", m " << m
          << ", k " << k;
    }
  }
}

TEST(LineOffsets, EveryWayGivesTheRulesOffsets) {
  for (const Way& way : Ways) {
    // Every slope of the shorter lines, ties and all.
    for (int M = 1; M <= 120; ++M) {
      for (int m = 1; m <= M; ++m) ExpectSameOffsets(M, m, way);
    }
    // The longest lines the screen has, at many slopes.
    const int longest = way.majorStep == 1 ? ScreenWidth - 1 : ScreenHeight - 1;
    for (int M = longest - 3; M <= longest; ++M) {
      for (int m = 1; m <= M && m < ScreenHeight; m += 7) ExpectSameOffsets(M, m, way);
    }
  }
}

}  // namespace
}  // namespace hk
