// The frame loop of play: one pass draws one frame, probes it, and moves everything on.
#include "game/frame.hpp"

#include "core/colours.hpp"
#include "core/flow.hpp"
#include "core/probe_rules.hpp"
#include "core/screen_id.hpp"
#include "game/collisions.hpp"
#include "game/frame_time.hpp"
#include "game/passenger.hpp"
#include "game/taxi.hpp"
#include "levels/levels.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/catalogue.hpp"
#include "platform/text/text_field.hpp"
#include "platform/text/text_grid.hpp"

namespace hk {
namespace {

// The frame's one key, and the tests that may act on it, in their order.
Flow applyKey(GameState& g, Services& s, const KeyCode& key) {
  if (key.is('q')) return Flow::Quit;
  if (key.isExtended(ScanUp)) {
    g.velY = g.velY - g.liftThrust;
    g.thrustDir = 1.0f;
  }
  if (key.isExtended(ScanDown)) {
    g.velY = g.velY + g.liftThrust;
    g.thrustDir = 2.0f;
  }
  // Side thrust only with the gear up.
  if (key.isExtended(ScanLeft) && g.gearDown == 0) {
    g.velX = g.velX - g.sideThrust;
    g.facing = 1.0f;
    g.thrustDir = 3.0f;
  }
  if (key.isExtended(ScanRight) && g.gearDown == 0) {
    g.velX = g.velX + g.sideThrust;
    g.facing = 2.0f;
    g.thrustDir = 4.0f;
  }
  // Take-off: a foot still on the pad's green gets a firm kick upwards.
  if (key.isExtended(ScanUp) &&
      ProbeColour(s.screen, g.taxiX, g.taxiY + 10.0f, ProbeRule::TakeOff) == Green &&
      g.gearDown == 1) {
    g.velY = -0.1f;
  }
  if (key.is(' ')) {
    g.gearDown = g.gearDown + 1.0f;
    if (g.gearDown == 2) g.gearDown = 0.0f;
  }
  return Flow::Continue;
}

void printStatus(const GameState& g, Screen& sc, const Catalogue& words) {
  MoveTextCursor(sc, 1, 1);
  PrintText(sc, Translated(words, "Taksit:"));
  PrintNumber(sc, g.taxisLeft);
  EndLine(sc);
  MoveTextCursor(sc, 2, 1);
  PrintText(sc, Translated(words, "Rahaa :"));
  PrintNumber(sc, g.money);
  // Blanks after the unit wipe the digits of a longer number printed before.
  PrintInField(sc, Translated(words, "mk"), 5);
  EndLine(sc);
  MoveTextCursor(sc, 2, 50);
  PrintText(sc, Translated(words, "Mittari:"));
  PrintNumber(sc, g.meter);
  PrintInField(sc, Translated(words, "mk"), 5);
  EndLine(sc);
}

}  // namespace

void applyLevelStartValues(GameState& g) {
  g.money = g.money + g.meter;  // the fare of the level just finished
  g.gearDown = 0.0f;
  g.meter = 20.0f;
  g.meterTick = 100.0f;
  g.velY = 0.0f;
  g.velX = 0.0f;
  g.passengerAboard = 0.0f;
  g.passengerBaseX = 100.0f;
  g.passengerBaseY = 400.0f;
  g.taxiX = 300.0f;
  g.taxiY = 100.0f;
  g.facing = 1.0f;
  g.armSwingStep = 0.01f;
  g.liftThrust = 0.01f;
  g.sideThrust = 0.01f;
}

Flow playFrame(GameState& g, Services& s) {
  Screen& sc = s.screen;
  sc.SetTextColour(White);

  // The slow-down. An empty loop of frameDelay iterations would take no time at all on a
  // present-day machine, so the backend's frame pacing stands for it: every frame lasts a base
  // period plus a part in proportion to frameDelay.
  s.backend.present(sc);
  s.backend.paceFrame(FrameSeconds(g.frameDelay));

  // The fare meter: the first half markka after 100 frames, then one every 500.
  g.meterTick = g.meterTick - 1.0f;
  if (g.meterTick == 0) {
    g.meter = g.meter - 0.5f;
    g.meterTick = 500.0f;
  }
  if (g.meter < 0) g.meter = 0.0f;

  g.gravity = 0.0001f;
  g.liftThrust = 0.01f;

  // The status lines come before the test, so the frame that ends the game shows no taxi left.
  printStatus(g, sc, s.catalogue);
  if (g.taxisLeft == 0) return Flow::GameOver;

  MoveTextCursor(sc, 1, 50);
  // The passenger's words; each wipes the other.
  PrintInField(
      sc,
      g.passengerAboard == 0 ? Translated(s, "- Hei taksi!!!") : Translated(s, "- Haluan Yl\x94s!"),
      17);
  EndLine(sc);

  // Erased before the key: the take-off probe reads the screen with the legs and feet wiped.
  eraseTaxi(g, sc);

  const KeyCode key = s.keyboard.PollKey();
  if (key.empty() && s.keyboard.InputEnded()) return Flow::InputEnded;
  if (applyKey(g, s, key) == Flow::Quit) return Flow::Quit;

  g.velY = g.velY + g.gravity;
  g.taxiY = g.taxiY + g.velY;
  g.taxiX = g.taxiX + g.velX;

  // From here on every probe reads what was drawn before it: the taxi; the border and the pad
  // over it, then their probes (the red ones see the level's walls as the frame before drew
  // them); the level's walls over the taxi, with their own probes; the bounce and teleport
  // probes, which see those walls; and last the passenger, whose head probe sees the taxi. A
  // crash or the top exit leaves the rest of the frame undone.
  drawTaxi(g, sc);

  Flow flow = surfacesFirstGroup(g, s);
  if (flow != Flow::Continue) return flow;
  flow = updateLevel(g, s);
  if (flow != Flow::Continue) return flow;
  surfacesSecondGroup(g, s);
  updatePassenger(g, s);
  return Flow::Continue;
}

ScreenId runPlay(GameState& g, Services& s, bool newLevel) {
  if (newLevel) applyLevelStartValues(g);
  s.keyboard.Await(Awaiting::Flight);
  Flow flow;
  do {
    flow = playFrame(g, s);
  } while (flow == Flow::Continue);
  switch (flow) {
    case Flow::Crash:
      return ScreenId::Crash;
    case Flow::TopExit:
      return ScreenId::LevelStart;
    case Flow::GameOver:
      return ScreenId::GameOver;
    case Flow::Quit:
      return ScreenId::CheckHighScores;
    case Flow::InputEnded:
    case Flow::Continue:
      break;
  }
  return ScreenId::Stopped;
}

}  // namespace hk
