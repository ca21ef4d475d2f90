#pragma once
// GameState: every value of the running program in one record. One instance lives for the whole
// run and is passed explicitly to every game routine. Every numeric field is single precision,
// counters and flags included.
#include "core/high_score_table.hpp"
#include "platform/text/fixed_text.hpp"

namespace hk {

// The numeric fields, in the order of the record. X(name) for each; the state dump and the
// tests walk this list. Positions are screen pixels (x right, y down), speeds pixels per frame,
// flags 0 or 1. Some fields do another job than their names say: the comment tells the job.
#define HK_GAME_STATE_FLOATS(X)                                                                    \
  /* The taxi */                                                                                   \
  X(taxiX)      /* x of the body's top left corner; drawing and probes are offsets from it */      \
  X(taxiY)      /* y of the same corner; above the screen (below 0) the level is done */           \
  X(velX)       /* sideways speed, pixels per frame */                                             \
  X(velY)       /* vertical speed, pixels per frame, down positive */                              \
  X(gravity)    /* added to velY every frame (set to 0.0001 every frame) */                        \
  X(liftThrust) /* velY change of an up or down key (set to 0.01 every frame) */                   \
  X(sideThrust) /* velX change of a left or right key, gear up only */                             \
  X(gearDown)   /* landing gear flag; space toggles it */                                          \
  X(facing)     /* 1 facing left, 2 facing right: which cabin and window are drawn */              \
  X(thrustDir)  /* key that gave thrust: 0 none, 1 up, 2 down, 3 left, 4 right; its flame */       \
  X(flameColor) /* colour index of the next flame drawn; cycles, never reset */                    \
  /* The fare and the game */                                                                      \
  X(meter)     /* fare meter, mk: 20 at level start, 0 on the menu and after a run-over */         \
  X(meterTick) /* frames to the meter's next half mk; also level 8's bar x, the 14/15 gates */     \
  X(money)     /* mk banked: each level's meter at the next start; the high-score check's score */ \
  X(taxisLeft) /* taxis left, 5 from the menu on; the game is over at 0 */                         \
  X(level)     /* level 1..25; 26 for a moment after the last one */                               \
  /* The settings */                                                                               \
  X(detail)     /* detail level 0..4: how much of the taxi and the passenger is drawn */           \
  X(slowdown)   /* slow-down setting 0..20 */                                                      \
  X(frameDelay) /* 1000 * slowdown, set by the menu; gives a frame's length (frame_time.hpp) */    \
  /* The passenger */                                                                              \
  X(passengerAboard)    /* flag; while 1 the exit gap is open and the pad is empty */              \
  X(passengerBaseX)     /* x that the places count from: the pad's left edge, 100 */               \
  X(passengerBaseY)     /* y of the passenger's feet: the pad's top, 400 */                        \
  X(passengerOffset)    /* waiting place, x from passengerBaseX, 10..89; 0 asks for a new place */ \
  X(passengerOldOffset) /* the place a run-over passenger is erased from */                        \
  X(armSwing)           /* arm tips' height above their rest, pixels; turns at -5 and 3 */         \
  X(armSwingStep)       /* +-0.01; armSwing moves ten times it a frame, against its sign */        \
  /* The hazards of the levels */                                                                  \
  X(ballAX)      /* x of ball A's centre (levels 9 and 13) */                                      \
  X(ballAY)      /* y of ball A's centre */                                                        \
  X(ballBX)      /* x of ball B's centre (level 13) */                                             \
  X(ballBY)      /* y of ball B's centre */                                                        \
  X(arcStart)    /* start angle of level 18's red arc, radians */                                  \
  X(arcEnd)      /* end angle of the same arc, radians */                                          \
  X(sweepPos)    /* level 16's red curtain's width, or level 17's sweepers' run; else 0 */         \
  X(walkerAX)    /* x of walker A (level 19) */                                                    \
  X(walkerAY)    /* y of walker A */                                                               \
  X(walkerBX)    /* x of walker B (level 19) */                                                    \
  X(walkerBY)    /* y of walker B */                                                               \
  X(walkerADir)  /* walker A's last step: 1 right, 2 left, 3 down, 4 up */                         \
  X(walkerBDir)  /* walker B's last step, the same way */                                          \
  X(chaserX)     /* x of level 20's chasing ring */                                                \
  X(chaserY)     /* y of the chasing ring */                                                       \
  X(boxInsetX)   /* no box: spinning line's run along top and bottom, 0..620 (levels 21, 22) */    \
  X(boxInsetY)   /* the same line's run down and up the sides, 0..410 */                           \
  X(box2InsetX)  /* level 22's second spinning line, its run along; 630 starts it on the sides */  \
  X(box2InsetY)  /* the second line's run down and up the sides */                                 \
  X(gapX)        /* x of the left end of level 25's sliding gap */                                 \
  X(gapSpeed)    /* the gap's speed, +-0.75 a frame (0 before level 25 first runs) */              \
  X(reverseDraw) /* level 24's last random draw 0..199; 50 turns velX round */                     \
  /* The front-end screens */                                                                      \
  X(menuCursor)     /* main menu item 1..5 */                                                      \
  X(settingsCursor) /* settings screen item 1..3 */                                                \
  X(newRank)        /* rank 1..3 that the money beat at the last high-score check */

using Password = FixedText<7>;

struct GameState {
#define HK_DECLARE_FIELD(name) float name = 0;
  HK_GAME_STATE_FLOATS(HK_DECLARE_FIELD)
#undef HK_DECLARE_FIELD
  Password password;
  HighScoreTable highScores;  // the table as last read from taxi.top
};

}  // namespace hk
