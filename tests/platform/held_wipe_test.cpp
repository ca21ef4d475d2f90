// A line or an arc that moves is wiped where it was drawn and drawn at its new place. The fast
// surface holds such a wipe back until the next call and, when that call draws the line or the
// arc on, does the two in one pass; whatever comes between, every read finds the pixels of the
// reference surface given the same calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"
#include "surface_pair.hpp"

namespace hk {
namespace {

using test::EitherCall;
using test::SurfacePair;

struct LineEnds {
  float x1, y1, x2, y2;
};
struct ArcPlace {
  float cx, cy, r, start, end;
};

template <DrawingSurface Surface>
void Draw(Surface& sc, const LineEnds& l, int colour) {
  sc.DrawLine(l.x1, l.y1, l.x2, l.y2, colour);
}
template <DrawingSurface Surface>
void Draw(Surface& sc, const ArcPlace& a, int colour) {
  sc.DrawArc(a.cx, a.cy, a.r, colour, a.start, a.end);
}

// One move of a line or an arc: from a place wiped in one colour to a place drawn in another.
template <typename Place>
struct MoveCase {
  const char* name;
  Place from;
  int wipe;
  Place to;
  int colour;
};

// Plays a table of moves three times over on both surfaces and compares them after each move.
// `scenery(surface)` comes first, then `step(surface, k)` (the k-th move of the whole play
// before the move itself: something else that moves), then the move: a wipe at its old place
// and a drawing at its new one. `overwrite(surface, move, round)` then writes over both before
// the next move.
template <typename Moves, typename Scenery, typename Step, typename Overwrite>
void ExpectMovesLikeTheReference(const Moves& moves, Scenery scenery, Step step,
                                 Overwrite overwrite) {
  SurfacePair s;
  int k = 0;
  for (int round = 0; round < 3; ++round) {
    for (const auto& m : moves) {
      s.apply(std::string(m.name) + ", round " + std::to_string(round), [&](auto& sc) {
        scenery(sc);
        step(sc, k);
        Draw(sc, m.from, m.wipe);
        Draw(sc, m.to, m.colour);
      });
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      s.apply("overwrite", [&](auto& sc) { overwrite(sc, m, round); });
      ++k;
    }
  }
}

// Whatever lay under either place and whatever was written over the line in between; two lines
// cross, as on the levels with spinning lines.
TEST(HeldWipe, LinesMovedLeaveThePixelsOfTheReference) {
  using Move = MoveCase<LineEnds>;
  const Move moves[] = {
      {"drawn first", {0, 0, 0, 0}, 0, {10, 40, 630, 450}, 3},
      {"to where it stands", {10, 40, 630, 450}, 0, {10, 40, 630, 450}, 3},
      {"an end a pixel on", {10, 40, 630, 450}, 0, {11, 40, 629, 450}, 3},
      {"half a pixel, rounded to the same place", {11, 40, 629, 450}, 0, {11.4f, 40, 629, 450}, 3},
      {"the ends a pixel out", {11.4f, 40, 629, 450}, 0, {10, 40, 630, 450}, 3},
      {"and in at one end only", {10, 40, 630, 450}, 0, {11, 40, 630, 450}, 3},
      {"steep", {11.4f, 40, 629, 450}, 0, {200, 40, 440, 450}, 3},
      {"steep, a pixel on", {200, 40, 440, 450}, 0, {201, 40, 439, 450}, 3},
      {"steep, a row longer at the end", {201, 40, 439, 450}, 0, {201, 40, 439, 451}, 3},
      {"steep, a row shorter at the start", {201, 40, 439, 451}, 0, {201, 41, 439, 450}, 3},
      {"steep, back", {201, 41, 439, 450}, 0, {201, 40, 439, 450}, 3},
      {"steep, drawn upwards", {201, 40, 439, 450}, 0, {439, 40, 201, 450}, 3},
      {"to where it stands, another colour", {439, 40, 201, 450}, 0, {439, 40, 201, 450}, 12},
      {"wiped in its own colour", {439, 40, 201, 450}, 12, {440, 40, 200, 450}, 12},
      {"flat, going up", {440, 40, 200, 450}, 0, {630, 60, 10, 430}, 3},
      {"nearly flat", {630, 60, 10, 430}, 0, {10, 200, 630, 260}, 3},
      {"partly off the screen", {10, 200, 630, 260}, 0, {-50, 100, 700, 300}, 3},
      {"back on the screen", {-50, 100, 700, 300}, 0, {10, 40, 630, 450}, 3},
      {"short", {10, 40, 630, 450}, 0, {300, 300, 320, 310}, 3},
      {"upright", {300, 300, 320, 310}, 0, {300, 40, 300, 450}, 3},
      {"along a row", {300, 40, 300, 450}, 0, {10, 245, 630, 245}, 3},
      {"long again", {10, 245, 630, 245}, 0, {10, 40, 630, 450}, 3},
  };
  // The border, a pad, a wall and a text cell, as a level has them, drawn over and over.
  auto scenery = [](auto& sc) {
    sc.DrawBox(10, 40, 630, 450, 4);
    sc.DrawBox(100, 400, 200, 449, 2);
    sc.DrawLine(50, 100, 600, 380, 6);
    sc.FillBox(300, 0, 307, 15, 14);
  };
  // A second line, moved across the first one.
  auto step = [](auto& sc, int k) {
    const float i = 0.7f * static_cast<float>(k);
    sc.DrawLine(i + 10, 40, 630 - i, 450, 0);
    sc.DrawLine(i + 10.7f, 40, 629.3f - i, 450, 11);
  };
  // Something written over the line before it moves on, in the third round directly.
  auto overwrite = [](auto& sc, const Move& m, int round) {
    sc.FillBox(m.to.x1 + 100, 150, m.to.x1 + 104, 350, 5);
    if (round == 2) sc.writablePixels()[245 * ScreenWidth + 320] = 9;
  };
  ExpectMovesLikeTheReference(moves, scenery, step, overwrite);
}

TEST(HeldWipe, ArcsTurnedLeaveThePixelsOfTheReference) {
  using Move = MoveCase<ArcPlace>;
  const Move moves[] = {
      {"turned a little, through angle 0",
       {300, 270, 130, 1.5f, 0},
       0,
       {300, 270, 130, 1.5075f, 0.0075f},
       4},
      {"turned to where it stands",
       {300, 270, 130, 1.5075f, 0.0075f},
       0,
       {300, 270, 130, 1.5075f, 0.0075f},
       4},
      {"an end set back to 0", {300, 270, 130, 6.1975f, 4.7f}, 0, {300, 270, 130, 0, 4.7075f}, 4},
      {"the other end set back to 0",
       {300, 270, 130, 1.49f, 6.1999f},
       0,
       {300, 270, 130, 1.4975f, 0},
       4},
      {"not through angle 0 any more", {300, 270, 130, 6.1f, 1.2f}, 0, {300, 270, 130, 0, 1.3f}, 4},
      {"turned back", {300, 270, 130, 0.3f, 2.0f}, 0, {300, 270, 130, 0.25f, 1.9f}, 4},
      {"to a part of its own", {300, 270, 130, 0.3f, 5.0f}, 0, {300, 270, 130, 1.0f, 2.0f}, 4},
      {"to one apart from it", {300, 270, 130, 0.3f, 1.0f}, 0, {300, 270, 130, 3.0f, 4.0f}, 4},
      {"the whole circle", {300, 270, 130, 1.0f, 1.0f}, 0, {300, 270, 130, 2.0f, 1.0f}, 4},
      {"wiped in its own colour", {300, 270, 130, 2.0f, 1.0f}, 4, {300, 270, 130, 2.1f, 1.1f}, 4},
      {"another colour", {300, 270, 130, 2.1f, 1.1f}, 0, {300, 270, 130, 2.1f, 1.1f}, 12},
      {"partly off the screen", {20, 460, 60, 1.0f, 5.0f}, 0, {20, 460, 60, 1.1f, 5.1f}, 4},
      {"larger than the screen", {300, 270, 400, 1.0f, 5.0f}, 0, {300, 270, 400, 1.1f, 5.1f}, 4},
      {"to another centre", {300, 270, 130, 1.0f, 5.0f}, 0, {301, 270, 130, 1.1f, 5.1f}, 4},
      {"to another radius", {301, 270, 130, 1.1f, 5.1f}, 0, {301, 270, 131, 1.1f, 5.1f}, 4},
      {"the centre and radius rounded the same",
       {301, 270, 131, 1.1f, 5.1f},
       0,
       {300.6f, 270.4f, 130.9f, 1.2f, 5.2f},
       4},
  };
  // The border, a pad and walls in the circle's square, drawn over and over.
  auto scenery = [](auto& sc) {
    sc.DrawBox(10, 40, 630, 450, 4);
    sc.DrawBox(250, 380, 350, 420, 2);
    sc.DrawLine(170, 150, 430, 390, 6);
    sc.DrawLine(300, 130, 300, 410, 14);
  };
  auto step = [](auto&, int) {};
  // Something written over the arc before it moves on, in the third round directly.
  auto overwrite = [](auto& sc, const Move&, int round) {
    sc.FillBox(160, 260, 440, 262, 5);
    if (round == 2) sc.writablePixels()[140 * ScreenWidth + 300] = 9;
  };
  ExpectMovesLikeTheReference(moves, scenery, step, overwrite);
}

// Between the wipe and the drawing on comes another call: a read must find the wipe drawn, and
// any other call must come after it.
TEST(HeldWipe, ACallBetweenTheWipeAndTheDrawingComesAfterTheWipe) {
  struct Between {
    const char* name;
    EitherCall<int> call;  // what it read, or 0
  };
  // Through pixel (320, 245), which both the line and the arc below pass.
  const Between cases[] = {
      {"a probe on the wiped pixels", [](auto& sc) { return sc.PixelColour(320, 245); }},
      {"a probe beside them", [](auto& sc) { return sc.PixelColour(321, 245); }},
      {"a pixel read", [](auto& sc) { return int{sc.at(320, 245)}; }},
      {"a look at all the pixels",
       [](auto& sc) {
         const std::uint8_t* p = sc.pixels();
         int sum = 0;
         for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) sum += p[i] * (i % 7 + 1);
         return sum;
       }},
      {"a copy that draws on",
       [](auto& sc) {
         auto copy = std::make_unique<std::remove_reference_t<decltype(sc)>>(sc);
         copy->DrawLine(11, 41, 629, 449, 12);
         return copy->PixelColour(320, 245) * 16 + copy->PixelColour(319, 245);
       }},
      {"pixels written directly",
       [](auto& sc) {
         sc.writablePixels()[245 * ScreenWidth + 322] = 9;
         return 0;
       }},
      {"a box filled over them",
       [](auto& sc) {
         sc.FillBox(300, 240, 340, 250, 5);
         return 0;
       }},
      {"a box drawn through them",
       [](auto& sc) {
         sc.DrawBox(300, 245, 340, 300, 6);
         return 0;
       }},
      {"a short line through them",
       [](auto& sc) {
         sc.DrawLine(315, 245, 325, 245, 7);
         return 0;
       }},
      {"an upright line through them",
       [](auto& sc) {
         sc.DrawLine(320, 100, 320, 400, 8);
         return 0;
       }},
      {"a long slanted line through them",
       [](auto& sc) {
         sc.DrawLine(20, 60, 620, 430, 9);
         return 0;
       }},
      {"a circle through them",
       [](auto& sc) {
         sc.DrawCircle(320, 240, 5, 10);
         return 0;
       }},
      {"an arc of another circle",
       [](auto& sc) {
         sc.DrawArc(320, 240, 5, 11, 0.5f, 5.0f);
         return 0;
       }},
      {"the screen cleared",
       [](auto& sc) {
         sc.ClearScreen();
         return 0;
       }},
      {"text printed over them",
       [](auto& sc) {
         MoveTextCursor(sc, 16, 38);
         PrintText(sc, "HEI");
         return sc.cursorColumn;
       }},
      {"a number printed over them",
       [](auto& sc) {
         MoveTextCursor(sc, 16, 39);
         PrintNumber(sc, 42);
         return sc.cursorColumn;
       }},
      {"a cell inverted over them",
       [](auto& sc) {
         InvertCell(sc, 16, 41);
         return 0;
       }},
      {"the text rows scrolled",
       [](auto& sc) {
         MoveTextCursor(sc, 29, 1);
         EndLine(sc);
         return sc.cursorRow;
       }},
  };
  struct Mover {
    const char* name;
    EitherCall<> drawn, wiped, drawnOn;
  };
  const Mover movers[] = {
      {"a spinning line", [](auto& sc) { sc.DrawLine(10, 40, 630, 450, 4); },
       [](auto& sc) { sc.DrawLine(10, 40, 630, 450, 0); },
       [](auto& sc) { sc.DrawLine(11, 40, 629, 450, 4); }},
      {"a nearly flat line", [](auto& sc) { sc.DrawLine(10, 200, 630, 290, 4); },
       [](auto& sc) { sc.DrawLine(10, 200, 630, 290, 0); },
       [](auto& sc) { sc.DrawLine(10, 201, 630, 289, 4); }},
      {"a turning arc", [](auto& sc) { sc.DrawArc(320, 270, 25, 4, 1.5f, 0); },
       [](auto& sc) { sc.DrawArc(320, 270, 25, 0, 1.5f, 0); },
       [](auto& sc) { sc.DrawArc(320, 270, 25, 4, 1.6f, 0.1f); }},
  };
  for (const Mover& mover : movers) {
    for (const Between& between : cases) {
      const std::string name = std::string(mover.name) + ", then " + between.name;
      SurfacePair s;
      s.apply(name, [](auto& sc) {
        MoveTextCursor(sc, 16, 36);
        PrintText(sc, "0123456789");
      });
      s.apply(name, mover.drawn);
      // The wipe goes to both surfaces, then the call between; what it reads must agree.
      mover.wiped(s.fast());
      mover.wiped(s.plain());
      ASSERT_EQ(between.call(s.fast()), between.call(s.plain())) << name;
      s.apply(name, mover.drawnOn);
      ASSERT_FALSE(HasFatalFailure());
    }
  }
}

}  // namespace
}  // namespace hk
