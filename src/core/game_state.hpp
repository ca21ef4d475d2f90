#pragma once
// GameState: every value of the running program in one record. One instance lives for the whole
// run and is passed explicitly to every game routine. Every numeric field is single precision,
// counters and flags included.
#include "core/high_score_table.hpp"
#include "platform/fixed_text.hpp"

namespace hk {

// The numeric fields, in the order of the record. X(name) for each; the state dump and the
// tests walk this list.
#define HK_GAME_STATE_FLOATS(X) \
  X(taxiX)                      \
  X(taxiY)                      \
  X(velX)                       \
  X(velY)                       \
  X(gravity)                    \
  X(liftThrust)                 \
  X(sideThrust)                 \
  X(gearDown)                   \
  X(facing)                     \
  X(thrustDir)                  \
  X(flameColor)                 \
  X(meter)                      \
  X(meterTick)                  \
  X(money)                      \
  X(taxisLeft)                  \
  X(level)                      \
  X(detail)                     \
  X(slowdown)                   \
  X(frameDelay)                 \
  X(passengerAboard)            \
  X(passengerBaseX)             \
  X(passengerBaseY)             \
  X(passengerOffset)            \
  X(passengerOldOffset)         \
  X(armSwing)                   \
  X(armSwingStep)               \
  X(ballAX)                     \
  X(ballAY)                     \
  X(ballBX)                     \
  X(ballBY)                     \
  X(arcStart)                   \
  X(arcEnd)                     \
  X(sweepPos)                   \
  X(walkerAX)                   \
  X(walkerAY)                   \
  X(walkerBX)                   \
  X(walkerBY)                   \
  X(walkerADir)                 \
  X(walkerBDir)                 \
  X(chaserX)                    \
  X(chaserY)                    \
  X(boxInsetX)                  \
  X(boxInsetY)                  \
  X(box2InsetX)                 \
  X(box2InsetY)                 \
  X(gapX)                       \
  X(gapSpeed)                   \
  X(reverseDraw)                \
  X(menuCursor)                 \
  X(settingsCursor)             \
  X(newRank)

using Password = FixedText<7>;

struct GameState {
#define HK_DECLARE_FIELD(name) float name = 0;
  HK_GAME_STATE_FLOATS(HK_DECLARE_FIELD)
#undef HK_DECLARE_FIELD
  Password password;
  HighScoreTable highScores;  // the table as last read from taxi.top
};

}  // namespace hk
