// The taxi figure pixel by pixel, at every detail level, facing, gear and flame.
#include "game/taxi.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "play_support.hpp"

namespace hk::test {
namespace {

// A pixel's distance from (taxiX, taxiY), with dy growing downwards. The tables below are written
// in these, so they hold at any whole-numbered position.
struct Offset {
  int dx, dy;
};
using Offsets = std::vector<Offset>;

// Both ends are included: Row(-1, 21, 6) gives 23 pixels. Column and Rect count the same way.
Offsets Row(int dx1, int dx2, int dy) {
  Offsets o;
  for (int dx = dx1; dx <= dx2; ++dx) o.push_back({dx, dy});
  return o;
}
Offsets Column(int dx, int dy1, int dy2) {
  Offsets o;
  for (int dy = dy1; dy <= dy2; ++dy) o.push_back({dx, dy});
  return o;
}
// Goes row by row, corners included, so Rect(0, 0, 20, 5) gives 21 * 6 = 126 pixels.
Offsets Rect(int dx1, int dy1, int dx2, int dy2) {
  Offsets o;
  for (int dy = dy1; dy <= dy2; ++dy)
    for (int dx = dx1; dx <= dx2; ++dx) o.push_back({dx, dy});
  return o;
}
// Keeps repeated offsets, such as (2, -5) in CabinRight. They do no harm, since painting a pixel
// twice in one colour changes nothing.
Offsets Join(std::initializer_list<Offsets> parts) {
  Offsets o;
  for (const Offsets& p : parts) o.insert(o.end(), p.begin(), p.end());
  return o;
}

// The figure's pixels at a whole-numbered position.
const Offsets CabinRight = Join({{{0, -1}, {1, -2}, {1, -3}, {2, -4}, {2, -5}},
                                 Row(2, 10, -5),
                                 {{10, -5}, {11, -4}, {12, -3}, {13, -3}, {14, -2}, {15, -1}}});
// Not an exact mirror of CabinRight. The front slope is, with dx turned into 20 - dx, but the rear
// has (20, -2) and (19, -4) where a mirror would give (19, -2) and (18, -4). So neither table can
// be computed from the other.
const Offsets CabinLeft = Join({{{18, -5}, {19, -4}, {19, -3}, {20, -2}, {20, -1}},
                                Row(10, 18, -5),
                                {{5, -1}, {6, -2}, {7, -3}, {8, -3}, {9, -4}, {10, -5}}});
// The upper ends, (2, 6) and (18, 6), lie on the bottom row of the frame, so the legs have to be
// painted after it.
const Offsets Legs = {{-2, 10}, {-1, 9}, {0, 8},  {1, 7},  {2, 6},
                      {18, 6},  {19, 7}, {20, 8}, {21, 9}, {22, 10}};
const Offsets Feet = Join({Row(-4, 0, 10), Row(20, 24, 10)});
const Offsets Letters = Join({Column(5, 1, 4),
                              Row(4, 6, 1),
                              {{7, 4}, {7, 3}, {8, 2}, {8, 1}, {9, 3}, {9, 4}},
                              {{11, 1}, {12, 2}, {13, 3}, {14, 4}, {11, 4}, {12, 3}, {13, 2}},
                              {{14, 1}},
                              Column(16, 1, 4)});
// Runs from the cabin roof across the frame row at -1 and into the top row of the body at 0.
// Painting it after the frame keeps the column whole.
const Offsets WindowRight = Column(3, -5, 0);
const Offsets WindowLeft = Column(17, -5, 0);
const Offsets Body = Rect(0, 0, 20, 5);
// A black ring one pixel wide around the body. It is drawn along with each new position and covers
// part of what the last one left behind.
const Offsets Frame = Join({Row(-1, 21, -1), Row(-1, 21, 6), Column(-1, -1, 6), Column(21, -1, 6)});
// Flame boxes by thrustDir 1 (up key) to 4 (right key), whole.
const std::array<Offsets, 5> Flames = {Offsets{}, Rect(10, 6, 12, 15), Rect(10, -15, 12, -6),
                                       Rect(21, 2, 30, 4), Rect(-10, 2, -1, 4)};

constexpr int X0 = 300, Y0 = 200;
// Differs from the colours of the figure (0, 9, 14 and 15), so missing pixels and black ones both
// show up against it.
constexpr int Background = 8;
// The figure with its flames reaches from -10 to 30 across and from -15 to 15 down, which leaves a
// margin of 10 pixels on each side to catch strays.
constexpr int Left = X0 - 20, Top = Y0 - 25, Right = X0 + 40, Bottom = Y0 + 25;

// A region of the screen as a grid we can paint expectations into.
struct Picture {
  std::array<std::array<int, Right - Left + 1>, Bottom - Top + 1> px;
  Picture() {
    for (auto& row : px) row.fill(Background);
  }
  // Later calls cover earlier ones. There is no range check, so offsets must stay within -20 to 40
  // across and -25 to 25 down.
  void paint(const Offsets& o, int colour) {
    for (const Offset& p : o) px[Y0 + p.dy - Top][X0 + p.dx - Left] = colour;
  }
};

struct Look {
  int detail, facing, gear, thrust;
};

// 5 detail levels, 2 facings, 2 gear positions and 5 thrust values give 100 looks.
std::vector<Look> AllLooks() {
  std::vector<Look> looks;
  for (int d = 0; d <= 4; ++d)
    for (int f = 1; f <= 2; ++f)
      for (int gear = 0; gear <= 1; ++gear)
        for (int t = 0; t <= 4; ++t) looks.push_back({d, f, gear, t});
  return looks;
}

constexpr int FlameColour = 9;

// The order of painting is part of what is expected, because the parts overlap. The flame comes
// first and loses its edge to the frame: for thrust 1 the box starts at dy 6, but that row ends up
// black. Legs and window come later and cut through the frame.
Picture Expected(const Look& l) {
  Picture p;
  if (l.detail >= 2) p.paint(Flames[l.thrust], FlameColour);
  p.paint(Body, 14);
  p.paint(Frame, 0);
  if (l.detail >= 1) p.paint(l.facing == 2 ? CabinRight : CabinLeft, 14);
  if (l.gear) p.paint(Legs, 15);
  if (l.gear && l.detail >= 4) p.paint(Feet, 15);
  if (l.detail >= 4) p.paint(Letters, 0);
  if (l.detail >= 4) p.paint(l.facing == 2 ? WindowRight : WindowLeft, 14);
  return p;
}

GameState StateFor(const Look& l) {
  GameState g;
  g.taxiX = X0;
  g.taxiY = Y0;
  g.detail = static_cast<float>(l.detail);
  g.facing = static_cast<float>(l.facing);
  g.gearDown = static_cast<float>(l.gear);
  g.thrustDir = static_cast<float>(l.thrust);
  // A frame draws with the colour it finds here and moves on to the next one afterwards, so the
  // flame appears in exactly this colour.
  g.flameColor = FlameColour;
  return g;
}

// Fills just the region under test. The rest stays black, which lets a test look for stray pixels
// outside with the default background.
std::unique_ptr<Screen> GreyScreen() {
  auto sc = std::make_unique<Screen>();
  sc->FillBox(Left, Top, Right, Bottom, Background);
  return sc;
}

// Counts every wrong pixel but reports the first five, so a shifted figure doesn't flood the log.
// Positions are given relative to the taxi, as in the tables.
void ExpectPicture(const Screen& sc, const Picture& p) {
  int wrong = 0;
  for (int y = Top; y <= Bottom; ++y)
    for (int x = Left; x <= Right; ++x)
      if (sc.at(x, y) != p.px[y - Top][x - Left] && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x - X0 << ", " << y - Y0 << ") is " << int(sc.at(x, y))
                      << ", expected " << p.px[y - Top][x - Left];
  EXPECT_EQ(wrong, 0);
}

std::string Describe(const Look& l) {
  return "detail " + std::to_string(l.detail) + " facing " + std::to_string(l.facing) + " gear " +
         std::to_string(l.gear) + " thrust " + std::to_string(l.thrust);
}

TEST(TaxiDrawing, EveryLookMatchesTheOffsetTables) {
  for (const Look& l : AllLooks()) {
    SCOPED_TRACE(Describe(l));
    auto sc = GreyScreen();
    GameState g = StateFor(l);
    drawTaxi(g, *sc);
    ExpectPicture(*sc, Expected(l));
    EXPECT_EQ(NonBackground(*sc, 0, 0, ScreenWidth - 1, Top - 1).size(), 0u);
    EXPECT_EQ(NonBackground(*sc, 0, Bottom + 1, ScreenWidth - 1, ScreenHeight - 1).size(), 0u);
  }
}

TEST(TaxiDrawing, EraseBlackensWhatStandsOutOfTheBody) {
  for (const Look& l : AllLooks()) {
    SCOPED_TRACE(Describe(l));
    auto sc = GreyScreen();
    GameState g = StateFor(l);
    drawTaxi(g, *sc);
    eraseTaxi(g, *sc);
    // Erasing also ends the thrust. The expected picture is built from the look, which still knows
    // which flame was drawn.
    EXPECT_EQ(g.thrustDir, 0.0f);

    Picture p = Expected(l);
    if (l.detail >= 2) p.paint(Flames[l.thrust], 0);
    // The window reaches into the body, so erasing it leaves a black pixel in the body's top row,
    // at dx 3 or 17.
    if (l.detail >= 4) p.paint(l.facing == 2 ? WindowRight : WindowLeft, 0);
    if (l.gear) p.paint(Legs, 0);
    if (l.gear && l.detail >= 4) p.paint(Feet, 0);
    if (l.detail >= 1) p.paint(l.facing == 2 ? CabinRight : CabinLeft, 0);
    ExpectPicture(*sc, p);
  }
}

TEST(TaxiDrawing, FlameColoursCycleSkippingBlackRedAndYellow) {
  Screen sc;
  GameState g;
  g.taxiX = X0;
  g.taxiY = Y0;
  g.detail = 2;
  g.thrustDir = 1;  // the up key's flame below the body
  std::vector<int> seen;
  for (int frame = 0; frame < 15; ++frame) {
    drawTaxi(g, sc);
    // A point inside the flame box and clear of the frame row at dy 6, so it shows the flame
    // colour itself.
    seen.push_back(sc.at(X0 + 11, Y0 + 10));
  }
  // The very first frame after program start still has colour 0.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 1}));

  // The colour advances in frames without a flame too.
  g.thrustDir = 0;
  g.flameColor = 1;
  // The cycle has 13 colours, so 13 frames lead from 1 back to 1.
  for (int frame = 0; frame < 13; ++frame) drawTaxi(g, sc);
  EXPECT_EQ(g.flameColor, 1.0f);
}

TEST(TaxiDrawing, FrameWipesAOnePixelTrailButNotALongerOne) {
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    Screen sc;
    GameState g = StateFor({0, 1, 0, 0});
    drawTaxi(g, sc);
    g.taxiX = g.taxiX + static_cast<float>(step);
    g.taxiY = g.taxiY + static_cast<float>(step);
    // Drawn again without an erase in between, so the new frame alone has to cover the old body.
    drawTaxi(g, sc);
    int oldYellow = 0;
    for (const Pixel& p : NonBackground(sc, Left, Top, Right, Bottom))
      if (p.colour == 14 && (p.x < X0 + step || p.y < Y0 + step)) ++oldYellow;
    // Two pixels down and right: the old top row (21) and left column (6) stay yellow.
    EXPECT_EQ(oldYellow, step == 1 ? 0 : 21 + 6 - 1);
  }
}

}  // namespace
}  // namespace hk::test
