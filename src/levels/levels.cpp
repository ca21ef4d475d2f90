/*
 * Keeps the levels as constant tables of elements and performs the current level's table once per
 * frame. updateLevel gets the table from levelLayout and walks it from front to back, asking
 * conditionHolds about walls and probes and handing moving parts to runHazard. The tables never
 * change; what moves or varies lives in GameState and in the pixels on the screen. The order
 * within a table therefore matters: a later element paints over an earlier one, and a probe reads
 * whatever has been drawn up to that point.
 */
#include "levels/levels.hpp"

#include <array>

#include "core/colours.hpp"
#include "core/flow.hpp"
#include "core/probe_rules.hpp"
#include "levels/level_layout.hpp"

namespace hk {
namespace {

constexpr LevelElement WallLine(float x1, float y1, float x2, float y2, int colour,
                                Condition when = Condition::Always) {
  // The hazard id is only filler here, since updateLevel reads it for the Hazard kind alone.
  return {ElementKind::WallLine, x1, y1, x2, y2, colour, when, HazardId::SweepWrap};
}
constexpr LevelElement WallBox(float x1, float y1, float x2, float y2, int colour) {
  return {ElementKind::WallBox, x1, y1, x2, y2, colour, Condition::Always, HazardId::SweepWrap};
}
constexpr LevelElement TipProbe(float x, float y, Condition when = Condition::Always) {
  // Only the first point is read; the second point and Black are filler, as updateLevel compares
  // the probed pixel with Yellow.
  return {ElementKind::TipProbe, x, y, x, y, Black, when, HazardId::SweepWrap};
}
constexpr LevelElement Hazard(HazardId id) {
  // The condition of a hazard is not tested in updateLevel, so another value here would have no
  // effect.
  return {ElementKind::Hazard, 0, 0, 0, 0, Black, Condition::Always, id};
}

using enum Condition;
using enum HazardId;

// The sweep wrap test runs on every level; outside levels 16 and 17 sweepPos is 0 and it
// changes nothing, so there it simply closes the list.
constexpr LevelElement Level1[] = {
    Hazard(SweepWrap),
};
// The probes sit one pixel beyond the ends of the line (99 and 401 against 100 and 400), so the
// wall's own red does not cover them.
constexpr LevelElement Level2[] = {
    WallLine(100, 300, 400, 300, Red),
    TipProbe(99, 300),
    TipProbe(401, 300),
    Hazard(SweepWrap),
};
constexpr LevelElement Level3[] = {
    WallLine(119, 150, 99, 450, Red),
    WallLine(181, 150, 201, 450, Red),
    WallLine(118, 150, 98, 450, Red),
    WallLine(182, 150, 202, 450, Red),
    TipProbe(119, 149),
    TipProbe(181, 149),
    Hazard(SweepWrap),
};
constexpr LevelElement Level4[] = {
    WallLine(10, 230, 630, 230, Red),
    WallLine(80, 40, 80, 230, Cyan),
    WallLine(560, 231, 560, 450, Cyan),
    Hazard(SweepWrap),
};
// The same line is cyan or red depending on passengerAboard, and its lower tip is probed only
// while it is red.
constexpr LevelElement Level5[] = {
    WallLine(100, 200, 630, 200, Red),
    WallLine(100, 200, 100, 360, Cyan, Waiting),
    WallLine(100, 200, 100, 360, Red, Aboard),
    TipProbe(100, 361, Aboard),
    Hazard(SweepWrap),
};
constexpr LevelElement Level6[] = {
    WallLine(10, 230, 630, 230, Brown),
    Hazard(SweepWrap),
};
constexpr LevelElement Level7[] = {
    WallLine(10, 230, 560, 230, Red),
    WallLine(80, 130, 630, 130, Red),
    TipProbe(79, 130),
    TipProbe(561, 230),
    Hazard(SweepWrap),
};
// The fixed box must follow the bar: at meterTick 400 the bar's black right column stands at x =
// 531, inside the box, and drawing the box afterwards restores it.
constexpr LevelElement Level8[] = {
    Hazard(SlidingBar),
    WallBox(500, 300, 630, 310, Red),
    WallLine(10, 250, 630, 250, Brown),
    Hazard(SweepWrap),
};
constexpr LevelElement Level9[] = {
    Hazard(BallA),
    Hazard(SweepWrap),
};
// The tip probes read the end pixels of the two halves before the halves are drawn again.
constexpr LevelElement Level10[] = {
    TipProbe(251, 230),
    TipProbe(282, 230),
    WallLine(10, 230, 251, 230, Red),
    WallLine(282, 230, 630, 230, Red),
    Hazard(SweepWrap),
};
constexpr LevelElement Level11[] = {
    WallLine(10, 150, 500, 350, Red),
    WallLine(120, 130, 630, 330, Red),
    WallLine(10, 151, 500, 351, Red),
    WallLine(120, 131, 630, 331, Red),
    Hazard(SweepWrap),
};
constexpr LevelElement Level12[] = {
    WallLine(99, 440, 99, 200, Red),
    WallLine(201, 440, 201, 260, Red),
    WallLine(201, 260, 400, 260, Red),
    WallLine(99, 200, 460, 200, Red),
    WallLine(400, 260, 400, 360, Red),
    WallLine(460, 200, 460, 300, Red),
    TipProbe(400, 361),
    TipProbe(460, 301),
    Hazard(SweepWrap),
};
// If ball A crashes, the list ends there, so ball B does not move in that frame.
constexpr LevelElement Level13[] = {
    Hazard(BallA),
    Hazard(BallB),
    Hazard(SweepWrap),
};
// The gate at x = 100: red, cyan, open, or (at meterTick 250) left as it was.
constexpr LevelElement Level14[] = {
    WallLine(100, 200, 100, 40, Red, TickBelow250),
    WallLine(100, 200, 100, 40, Cyan, WaitingTickAbove250),
    WallLine(100, 200, 100, 40, Black, AboardTickAbove250),
    WallLine(100, 200, 640, 200, Red),
    Hazard(SweepWrap),
};
// The whole line comes first and the opening is cut out of it; in the other order the red would
// close it again. From meterTick 150 on nothing is cut.
constexpr LevelElement Level15[] = {
    WallLine(10, 250, 630, 250, Red),
    WallLine(250, 250, 340, 250, Black, TickBelow150),
    Hazard(SweepWrap),
};
constexpr LevelElement Level16[] = {
    Hazard(RedCurtain),
    Hazard(SweepWrap),
};
// The wrap stands between moving and drawing, so a sweepPos of 621.4 becomes 0 before the lines
// are drawn. The two posts come last because the black trailing lines wipe pixels out of them in
// passing.
constexpr LevelElement Level17[] = {
    Hazard(SweepersAdvance),
    Hazard(SweepWrap),
    Hazard(SweepersDraw),
    WallLine(200, 40, 200, 340, Red),
    WallLine(400, 40, 400, 340, Red),
};
// The walls end where the arc's circle begins (300 - 130 = 170 and 300 + 130 = 430), and are drawn
// after it so that its black wipe leaves no notch in them.
constexpr LevelElement Level18[] = {
    Hazard(RotatingArc),
    WallLine(10, 270, 170, 270, Red),
    WallLine(430, 270, 630, 270, Red),
    Hazard(SweepWrap),
};
constexpr LevelElement Level19[] = {
    Hazard(WalkerA),
    Hazard(WalkerB),
    Hazard(SweepWrap),
};
constexpr LevelElement Level20[] = {
    Hazard(Chaser),
    Hazard(SweepWrap),
};
constexpr LevelElement Level21[] = {
    Hazard(SpinningLineRed),
    Hazard(SweepWrap),
};
constexpr LevelElement Level22[] = {
    Hazard(SpinningLineCyan),
    Hazard(SpinningLine2Cyan),
    Hazard(SweepWrap),
};
constexpr LevelElement Level23[] = {
    Hazard(ExtraPull),
    Hazard(SweepWrap),
};
constexpr LevelElement Level24[] = {
    Hazard(RandomReversal),
    Hazard(SweepWrap),
};
// Redrawing the full line closes last frame's gap before the hazard cuts the new one.
constexpr LevelElement Level25[] = {
    WallLine(10, 230, 630, 230, Red),
    Hazard(SlidingGap),
    Hazard(SweepWrap),
};

// The position gives the level: index i holds level i + 1, so the order here must be kept.
constexpr std::array<std::span<const LevelElement>, 25> LevelLayout = {
    Level1,  Level2,  Level3,  Level4,  Level5,  Level6,  Level7,  Level8,  Level9,
    Level10, Level11, Level12, Level13, Level14, Level15, Level16, Level17, Level18,
    Level19, Level20, Level21, Level22, Level23, Level24, Level25,
};

}  // namespace

std::span<const LevelElement> levelLayout(float level) {
  for (std::size_t i = 0; i < LevelLayout.size(); ++i) {
    // An exact comparison is enough because small whole numbers are exact in a float: 3 finds
    // index 2, while 0, 2.5 or 26 match nothing and yield an empty span.
    if (level == static_cast<float>(i + 1)) return LevelLayout[i];
  }
  return {};
}

bool conditionHolds(Condition c, const GameState& g) {
  switch (c) {
    case Always:
      return true;
    case Waiting:
      return g.passengerAboard == 0;
    case Aboard:
      return g.passengerAboard == 1;
    case TickBelow250:
      return g.meterTick < 250;
    case WaitingTickAbove250:
      return g.passengerAboard == 0 && g.meterTick > 250;
    case AboardTickAbove250:
      return g.passengerAboard == 1 && g.meterTick > 250;
    case TickBelow150:
      return g.meterTick < 150;
  }
  return false;
}

Flow updateLevel(GameState& g, Services& s) {
  std::span<const LevelElement> elements = levelLayout(g.level);
  // A level without a list still has the sweep wrap test.
  if (elements.empty()) return runHazard(SweepWrap, g, s);

  for (const LevelElement& e : elements) {
    switch (e.kind) {
      case ElementKind::WallLine:
        if (conditionHolds(e.condition, g)) s.screen.DrawLine(e.x1, e.y1, e.x2, e.y2, e.colour);
        break;
      case ElementKind::WallBox:
        if (conditionHolds(e.condition, g)) s.screen.FillBox(e.x1, e.y1, e.x2, e.y2, e.colour);
        break;
      case ElementKind::TipProbe:
        // The condition comes first, so a probe that takes no part in the frame does not read the
        // screen.
        if (conditionHolds(e.condition, g) &&
            ProbeColour(s.screen, e.x1, e.y1, ProbeRule::WallTip) == Yellow) {
          return Flow::Crash;
        }
        break;
      case ElementKind::Hazard:
        // A crash leaves the rest of the list undone for this frame, walls and the sweep wrap
        // included.
        if (runHazard(e.hazard, g, s) == Flow::Crash) return Flow::Crash;
        break;
    }
  }
  return Flow::Continue;
}

}  // namespace hk
