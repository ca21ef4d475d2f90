#pragma once
// The moving hazards of the later levels. Each runs once per frame at its place in its level's
// list; the state lives in GameState and the effect on the taxi goes through the screen, except
// for the balls (their own centre test), the extra pull and the random reversal.
#include <cstdint>

#include "core/flow.hpp"
#include "core/game_state.hpp"
#include "platform/services.hpp"

namespace hk {

enum class HazardId : std::uint8_t {
  SlidingBar,         // level 8
  BallA,              // levels 9 and 13
  BallB,              // level 13
  RedCurtain,         // level 16
  SweepWrap,          // every level: sweepPos back to 0 past 621
  SweepersAdvance,    // level 17, before the wrap
  SweepersDraw,       // level 17, after the wrap
  RotatingArc,        // level 18
  WalkerA,            // level 19
  WalkerB,            // level 19
  Chaser,             // level 20
  SpinningLineRed,    // level 21
  SpinningLineCyan,   // level 22, first line
  SpinningLine2Cyan,  // level 22, second line
  ExtraPull,          // level 23
  RandomReversal,     // level 24
  SlidingGap,         // level 25
};

// One step of one hazard. Returns Crash when a ball finds the taxi under its centre.
Flow runHazard(HazardId id, GameState& g, Services& s);

}  // namespace hk
