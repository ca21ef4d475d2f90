// The probe log: what PixelColour records while a log is attached.
#include "platform/surface/probe_log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/colours.hpp"
#include "core/probe_rules.hpp"
#include "platform/surface/screen.hpp"

namespace hk {
namespace {

// Writes two pixels straight into the row-major buffer, so index 401 * ScreenWidth + 101 is the
// point (101, 401), then attaches the log and probes six points. The log holds the rounded
// coordinates and the colour read, with -1 for a point off the screen.
TEST(ProbeLog, RecordsEveryReadAsTheRulesSawIt) {
  auto screen = std::make_unique<Screen>();
  screen->writablePixels()[401 * ScreenWidth + 101] = Yellow;
  screen->writablePixels()[0] = Red;
  ProbeLog log;
  screen->SetProbeLog(&log);
  struct Case {
    float x, y;
    ProbeRule rule;
    int px, py, colour;  // the point read after rounding, and what it held
  };
  const Case cases[] = {
      {101.0f, 401.0f, ProbeRule::PadCornerLeft, 101, 401, Yellow},
      {100.5f, 400.5f, ProbeRule::PadLeftFoot, 100, 400, Black},  // halves to even
      {101.5f, 401.4999f, ProbeRule::PadRightFoot, 102, 401, Black},
      {0.4f, -0.5f, ProbeRule::RedLeft, 0, 0, Red},   // -0.5 rounds to -0
      {-1.0f, 5.0f, ProbeRule::RedAbove, -1, 5, -1},  // off the screen
      {640.0f, 479.0f, ProbeRule::Unnamed, 640, 479, -1},
  };
  // The probes run in table order, because the loop below matches record i with case i.
  for (const Case& c : cases) EXPECT_EQ(ProbeColour(*screen, c.x, c.y, c.rule), c.colour);
  // ASSERT stops the test on a wrong count, since the loop below indexes probes() up to that
  // count.
  ASSERT_EQ(log.probes().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Probe& p = log.probes()[i];
    EXPECT_EQ(p.x, cases[i].px) << i;
    EXPECT_EQ(p.y, cases[i].py) << i;
    EXPECT_EQ(p.colour, cases[i].colour) << i;
    EXPECT_EQ(p.rule, static_cast<ProbeTag>(cases[i].rule)) << i;
  }

  // Detached, the screen reads the same and records nothing.
  screen->SetProbeLog(nullptr);
  EXPECT_EQ(screen->PixelColour(101, 401), Yellow);
  EXPECT_EQ(log.probes().size(), std::size(cases));
}

// Capacity + 3 records go in, numbered by their x. The last one kept has x Capacity - 1, so a full
// log holds on to the oldest records and the three latest are merely counted.
TEST(ProbeLog, AFullLogCountsWhatItDrops) {
  auto log = std::make_unique<ProbeLog>();
  for (std::size_t i = 0; i < ProbeLog::Capacity + 3; ++i) {
    log->record(static_cast<int>(i), 1, LightGrey, static_cast<ProbeTag>(ProbeRule::BallA));
  }
  EXPECT_EQ(log->probes().size(), ProbeLog::Capacity);
  EXPECT_EQ(log->probes().back().x, static_cast<int>(ProbeLog::Capacity) - 1);
  EXPECT_EQ(log->dropped(), 3u);
  log->clear();
  EXPECT_TRUE(log->probes().empty());
  EXPECT_EQ(log->dropped(), 0u);
}

TEST(ProbeLog, EveryRuleHasItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i < ProbeRuleCount; ++i) {
    const std::string name = ProbeRuleName(static_cast<ProbeTag>(i));
    EXPECT_FALSE(name.empty()) << i;
    // insert().second is false when the name is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(std::string(ProbeRuleName(static_cast<ProbeTag>(ProbeRuleCount))), "unnamed");
}

}  // namespace
}  // namespace hk
