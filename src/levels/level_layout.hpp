#pragma once
// The constant layout of the 25 levels: for each level the elements that the level step
// performs every frame, in order.
#include <cstdint>
#include <span>

#include "levels/hazards.hpp"

namespace hk {

// When a wall line or tip probe takes part in the frame.
enum class Condition : std::uint8_t {
  Always,
  Waiting,              // passengerAboard = 0
  Aboard,               // passengerAboard = 1
  TickBelow250,         // meterTick < 250
  WaitingTickAbove250,  // passengerAboard = 0 and meterTick > 250
  AboardTickAbove250,   // passengerAboard = 1 and meterTick > 250
  TickBelow150,         // meterTick < 150
};

enum class ElementKind : std::uint8_t { WallLine, WallBox, TipProbe, Hazard };

struct LevelElement {
  ElementKind kind;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line end points or box corners; a probe uses (x1, y1)
  int colour = 0;
  Condition condition = Condition::Always;
  HazardId hazard = HazardId::SweepWrap;
};

// The elements of a level 1..25; any other level has none.
std::span<const LevelElement> levelLayout(float level);

// Whether a condition holds in the current state.
bool conditionHolds(Condition c, const GameState& g);

}  // namespace hk
