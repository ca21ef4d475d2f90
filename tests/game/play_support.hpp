#pragma once
// Shared set-up for the play tests: a game standing at the start of a level, the same with the
// taxi put in place, and ways to look at regions of the surface.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "game/frame.hpp"
#include "levels/passwords.hpp"
#include "platform/text/text_grid.hpp"
#include "support/test_backend.hpp"

namespace hk::test {

// A rig whose key queue is idle, not ended, when the test has queued nothing.
struct PlayRig : TestRig {
  PlayRig() { backend.endWhenEmpty = false; }
};

// The state of a fresh game at the start of `level`, as the menu and the intro leave it.
inline GameState LevelStarted(float level = 1, float detail = 3) {
  GameState g;
  g.detail = detail;
  g.level = level;
  g.taxisLeft = 5;
  g.password = *passwordForLevel(level);
  g.walkerAX = 210;
  g.walkerAY = 250;
  g.walkerBX = 100;
  g.walkerBY = 300;
  g.box2InsetX = 630;
  g.arcStart = 1.5f;
  g.ballAY = 50;
  g.ballBY = 50;
  applyLevelStartValues(g);
  return g;
}

// Where a test puts the taxi: its corner, its gear and its speed.
struct TaxiAt {
  float x = 300, y = 100, gear = 0, velX = 0, velY = 0;
};

// One pixel of a fixture, painted before the test runs.
struct Mark {
  int x, y, colour;
};

// A play rig with a game at the start of `level`, the taxi put where the test wants it and the
// passenger standing at the left end of the pad, clear of the flights the tests make.
struct FlightRig : PlayRig {
  GameState g;
  explicit FlightRig(TaxiAt taxi, float level = 1, float detail = 3)
      : g(LevelStarted(level, detail)) {
    g.taxiX = taxi.x;
    g.taxiY = taxi.y;
    g.gearDown = taxi.gear;
    g.velX = taxi.velX;
    g.velY = taxi.velY;
    g.passengerOffset = 10;
  }
  void paint(std::span<const Mark> marks) {
    for (const Mark& m : marks) s.screen.FillBox(m.x, m.y, m.x, m.y, m.colour);
  }
  Flow frame() { return playFrame(g, s); }
};

struct Pixel {
  int x, y, colour;
  bool operator==(const Pixel&) const = default;
};

// Every pixel of the rectangle that differs from `background`.
inline std::vector<Pixel> NonBackground(const Screen& sc, int x1, int y1, int x2, int y2,
                                        int background = 0) {
  std::vector<Pixel> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (sc.at(x, y) != background) out.push_back({x, y, sc.at(x, y)});
  return out;
}

// The pixels of `count` text cells from (row, column) agree on both surfaces.
inline bool SameCells(const Screen& a, const Screen& b, int row, int column, int count) {
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (column - 1) * 8; x < (column - 1 + count) * 8; ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

// A scratch surface holding one printed text, for comparison with the game's cells.
inline std::unique_ptr<Screen> Printed(int row, int column, int colour, std::string_view text) {
  auto sc = std::make_unique<Screen>();
  sc->SetTextColour(colour);
  MoveTextCursor(*sc, row, column);
  PrintText(*sc, text);
  return sc;
}

}  // namespace hk::test
