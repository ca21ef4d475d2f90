// The fast surface leaves out pixels that its notes say already have their colour. Whatever it
// keeps in its notes, every call must leave exactly the pixels that the same call leaves on the
// reference surface, which draws everything.
#include "platform/surface/surface_notes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"
#include "surface_pair.hpp"

namespace hk {
namespace {

using test::EitherCall;
using test::SurfacePair;

// A little random generator, the same on every run.
struct Dice {
  std::uint32_t seed;
  int operator()(int lo, int hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  }
};

std::string Line(float x1, float y1, float x2, float y2, int c) {
  return "line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
         std::to_string(y2) + " colour " + std::to_string(c);
}

// Frames like the game's: status texts, the border and the pads, walls that stand, and then
// things that move over all of them and off the screen, in the colours of the walls and in
// others, with now and then a clear, a scroll, a copied surface or pixels written directly.
TEST(SurfaceNotes, EveryCallLeavesThePixelsOfTheReference) {
  SurfacePair s;
  Dice dice{2024};
  struct Wall {
    float x1, y1, x2, y2;
    int colour;
  };
  const Wall walls[] = {
      {10, 150, 500, 350, 4},  {10, 151, 500, 351, 4},  {120, 130, 630, 330, 4},
      {119, 150, 99, 450, 4},  {118, 150, 98, 450, 4},  {200, 40, 200, 340, 4},
      {400, 260, 400, 360, 3}, {460, 200, 460, 300, 6}, {300, 20, 300, 200, 15},
      {5, 5, 5, 60, 2},        {630, 0, 0, 470, 1},
  };
  float i = 0, j = 0, k2 = 0, arc = 1.5f, arc2 = 0;
  int money = 0;
  for (int frame = 0; frame < 400; ++frame) {
    // Status texts, the numbers changing now and then, in one of two colours.
    const int textColour = frame % 50 < 40 ? 15 : 14;
    s.apply("status", [&](auto& sc) {
      sc.SetTextColour(textColour);
      MoveTextCursor(sc, 1, 1);
      PrintText(sc, "Taksit:");
      PrintNumber(sc, static_cast<float>(money / 7));
      MoveTextCursor(sc, 2, 50);
      PrintText(sc, "Mittari:");
      PrintNumber(sc, static_cast<float>(money));
      PrintText(sc, "mk   ");
    });
    if (dice(0, 3) == 0) ++money;
    s.apply("border", [](auto& sc) { sc.DrawBox(10, 40, 630, 450, 4); });
    s.apply("pads", [](auto& sc) {
      sc.DrawBox(100, 400, 200, 449, 2);
      sc.DrawBox(102, 402, 198, 447, 4);
    });
    // Some walls in every frame, a few only now and then, one in changing colours.
    for (const Wall& w : walls) {
      if (&w - walls > 6 && dice(0, 2) == 0) continue;
      const int c = &w == &walls[6] ? dice(0, 1) * 3 : w.colour;
      s.apply(Line(w.x1, w.y1, w.x2, w.y2, c),
              [&](auto& sc) { sc.DrawLine(w.x1, w.y1, w.x2, w.y2, c); });
    }
    // Small things moving about, text rows and screen edges included.
    for (int k = 0; k < 6; ++k) {
      const float x = static_cast<float>(dice(-20, 660)) + 0.25f * dice(0, 3);
      const float y = static_cast<float>(dice(-20, 500)) + 0.25f * dice(0, 3);
      const int c = dice(0, 15);
      switch (dice(0, 5)) {
        case 0:
          s.apply(Line(x, y, x + dice(-20, 20), y + dice(-20, 20), c), [&](auto& sc) {
            sc.DrawLine(x, y, x + static_cast<float>(dice.seed % 41) - 20, y + 7, c);
          });
          break;
        case 1:
          s.apply("box", [&](auto& sc) { sc.DrawBox(x, y, x + 21, y + 6, c); });
          break;
        case 2:
          s.apply("fill", [&](auto& sc) { sc.FillBox(x, y, x + 19, y + 4, c); });
          break;
        case 3:
          s.apply("circle", [&](auto& sc) { sc.DrawCircle(x, y, static_cast<float>(c % 7), c); });
          break;
        case 4:
          s.apply("cell", [&](auto& sc) {
            const int row = 1 + static_cast<int>(dice.seed % 30), column = 1 + (c * 5) % 80;
            if (c % 2 == 0) {
              sc.SetTextColour(c);
              PaintCell(sc, row, column, static_cast<unsigned char>('A' + c));
            } else {
              InvertCell(sc, row, column);
            }
          });
          break;
        default:
          s.apply("text", [&](auto& sc) {
            sc.SetTextColour(c);
            MoveTextCursor(sc, 1 + static_cast<int>(dice.seed % 3), 1 + c * 3);
            PrintText(sc, c % 3 == 0 ? "- Hei taksi!!!   " : "Rahaa :");
          });
          break;
      }
    }
    // A spinning line, wiped and drawn a step further round, in two calls with a read
    // between them; an arc turning over the walls.
    s.apply("spinning line", [&](auto& sc) { sc.DrawLine(i + 10, j + 40, 630 - i, 450 - j, 0); });
    i += frame % 3 == 0 ? 0.7f : 7.3f;
    if (i >= 620) {
      i = 620;
      j += 7.3f;
    }
    if (j >= 410) i = j = 0;
    s.apply("spinning line", [&](auto& sc) { sc.DrawLine(i + 10, j + 40, 630 - i, 450 - j, 3); });
    // A second one wiped and drawn on with no read between, crossing the first.
    const float before = k2;
    k2 = k2 >= 400 ? 0 : k2 + (frame % 4 == 0 ? 0.3f : 0.7f);
    s.apply("moved line", [&](auto& sc) {
      sc.DrawLine(10, 40 + before, 630, 450 - before, 0);
      sc.DrawLine(10, 40 + k2, 630, 450 - k2, 11);
    });
    s.apply("arc", [&](auto& sc) {
      sc.DrawArc(300, 270, 130, 0, arc, arc - 1.5f);
      sc.DrawArc(300, 270, 130, 4, arc + 0.05f, arc - 1.45f);
    });
    arc += 0.05f;
    // A second arc wiped and drawn turned on, now and then by a larger step.
    const float turned = arc2;
    arc2 = arc2 > 6.2f ? 0 : arc2 + (frame % 5 == 0 ? 0.3f : 0.0075f);
    s.apply("moved arc", [&](auto& sc) {
      sc.DrawArc(320, 250, 100, 0, turned, turned + 4.5f);
      sc.DrawArc(320, 250, 100, 2, arc2, arc2 + 4.5f);
    });
    // Now and then: a clear, a scroll, copies, pixels written directly.
    switch (frame % 97) {
      case 20:
        s.apply("clear", [](auto& sc) { sc.ClearScreen(); });
        break;
      case 40:
        s.apply("scroll", [](auto& sc) {
          MoveTextCursor(sc, 29, 1);
          PrintText(sc, "row 29");
          EndLine(sc);
        });
        break;
      case 60:
        s.copyBoth();
        break;
      case 80:
        s.apply("direct", [&](auto& sc) {
          std::uint8_t* px = sc.writablePixels();
          for (int k = 0; k < 2000; ++k) px[(k * 7919 + frame) % (ScreenWidth * 100)] = 4;
        });
        break;
      default:
        break;
    }
    if (HasFatalFailure()) return;
  }
}

// More lines stand than can be kept, several pass through one tile, and one line keeps being
// drawn over in another colour; the kept lines come and go.
TEST(SurfaceNotes, LinesComeAndGoWithoutLeavingPixelsBehind) {
  SurfacePair s;
  // Each line is drawn once a round, so it stands in the rounds after the first few.
  for (int round = 0; round < SurfaceNotes::SightingsToStand + 9; ++round) {
    for (int k = 0; k < 24; ++k) {
      // A star of lines through (320, 240), more of them each round.
      if (k > 12 + round) break;
      const float a = static_cast<float>(k) * 0.26f;
      const float x2 = 320 + 200 * static_cast<float>(k % 5 - 2);
      const float y2 = 240 + 150 * static_cast<float>(k % 3 - 1) + a;
      s.apply(Line(320, 240, x2, y2, k % 16),
              [&](auto& sc) { sc.DrawLine(320, 240, x2, y2, k % 16); });
    }
    for (int k = 0; k < 3; ++k) {
      s.apply("drawn over", [&](auto& sc) {
        sc.DrawLine(50, 60, 50, 400, 9);
        sc.DrawLine(40, 100, 60, 100, round % 2 == 0 ? 9 : 10);
        sc.DrawLine(50, 60, 50, 400, k == 1 ? 12 : 9);
      });
    }
    if (HasFatalFailure()) return;
  }
}

// A long line keeps what its bands were found to meet; a wall that comes to stand across it
// afterwards must still be spoilt by its wipe, and one that goes must not be looked for.
TEST(SurfaceNotes, WallsThatComeAndGoUnderAKeptLineAreSeenByItsWipe) {
  SurfacePair s;
  for (int round = 0; round < 6; ++round) {
    s.apply("line", [](auto& sc) { sc.DrawLine(20, 60, 600, 420, 11); });
    for (int k = 0; k < SurfaceNotes::SightingsToStand; ++k) {
      s.apply("wall", [&](auto& sc) { sc.DrawLine(100, 300 - round, 500, 200, 4); });
    }
    s.apply("wipe", [](auto& sc) { sc.DrawLine(20, 60, 600, 420, 0); });
    s.apply("wall again", [&](auto& sc) { sc.DrawLine(100, 300 - round, 500, 200, 4); });
    if (round % 2 == 1) s.apply("clear", [](auto& sc) { sc.ClearScreen(); });
    ASSERT_FALSE(HasFatalFailure()) << "round " << round;
  }
}

// The bands of a line worked out with a slack hold every pixel of each line whose ends lie that
// close: a moved line is wiped with the bands of a line nearby.
TEST(SurfaceNotes, BandsWithSlackHoldEveryLineNearby) {
  struct Ends {
    int x1, y1, x2, y2;
  };
  const Ends lines[] = {
      {10, 40, 630, 450},  {320, 40, 322, 450}, {200, 40, 440, 450},  {630, 60, 10, 430},
      {10, 200, 630, 260}, {2, 477, 637, 1},    {100, 100, 132, 140}, {50, 300, 90, 260},
  };
  auto sc = std::make_unique<ReferenceSurface>();
  for (const int slack : {0, 2}) {
    for (const Ends& l : lines) {
      SurfaceNotes::LineBands bands;
      SurfaceNotes::bandsOf(l.x1, l.y1, l.x2, l.y2, bands, slack);
      // Each end moved by -slack, 0 or slack across and along, unless that leaves the screen.
      for (int k = 0; k < 81; ++k) {
        const int d[4] = {k % 3 - 1, k / 3 % 3 - 1, k / 9 % 3 - 1, k / 27 % 3 - 1};
        const Ends m{l.x1 + slack * d[0], l.y1 + slack * d[1], l.x2 + slack * d[2],
                     l.y2 + slack * d[3]};
        if (std::min({m.x1, m.x2, m.y1, m.y2}) < 0 || std::max(m.x1, m.x2) >= ScreenWidth ||
            std::max(m.y1, m.y2) >= ScreenHeight) {
          continue;
        }
        sc->ClearScreen();
        sc->DrawLine(static_cast<float>(m.x1), static_cast<float>(m.y1), static_cast<float>(m.x2),
                     static_cast<float>(m.y2), 1);
        const ReferenceSurface& drawn = *sc;
        for (int y = std::min(m.y1, m.y2); y <= std::max(m.y1, m.y2); ++y) {
          for (int x = std::min(m.x1, m.x2); x <= std::max(m.x1, m.x2); ++x) {
            if (drawn.at(x, y) == 0) continue;
            const int row = y / 16;
            const bool held = y >= bands.top && y <= bands.bottom && x >= bands.left &&
                              x <= bands.right && x >= bands.reach[2 * row] &&
                              x <= bands.reach[2 * row + 1] &&
                              (bands.columns[row] >> (x / 16) & 1) != 0;
            ASSERT_TRUE(held) << "pixel " << x << "," << y << " of the line from " << m.x1 << ","
                              << m.y1 << " to " << m.x2 << "," << m.y2 << ", slack " << slack;
          }
        }
      }
    }
  }
}

// A text cell keeps its note only while nothing else writes over it. The texts are printed on
// the top row and on row 29, which the rows below 28 do not touch.
TEST(SurfaceNotes, TextCellsAreRepaintedOnceSomethingWroteOverThem) {
  struct Case {
    const char* name;
    EitherCall<> overwrite;
  };
  const Case cases[] = {
      {"a line through the cell", [](auto& sc) { sc.DrawLine(0, 8, 30, 8, 4); }},
      {"a box over the cell", [](auto& sc) { sc.FillBox(9, 3, 12, 5, 2); }},
      {"a circle touching the cell", [](auto& sc) { sc.DrawCircle(4, 20, 5, 6); }},
      {"an arc touching the cell", [](auto& sc) { sc.DrawArc(0, 30, 22, 7, 0, 1.5f); }},
      {"a long slanted line", [](auto& sc) { sc.DrawLine(0, 0, 600, 470, 9); }},
      {"the cell inverted", [](auto& sc) { InvertCell(sc, 1, 2); }},
      {"a black line over the black background", [](auto& sc) { sc.DrawLine(8, 15, 15, 15, 0); }},
      {"pixels written directly", [](auto& sc) { sc.writablePixels()[10] = 3; }},
      {"a line through the number", [](auto& sc) { sc.DrawLine(30, 4, 60, 4, 4); }},
      {"a box on the row beside the texts", [](auto& sc) { sc.FillBox(200, 2, 210, 12, 5); }},
      {"a box on the row over the number's last cell",
       [](auto& sc) { sc.FillBox(52, 2, 54, 12, 5); }},
      {"another number in its place",
       [](auto& sc) {
         MoveTextCursor(sc, 1, 4);
         PrintNumber(sc, 7);
       }},
      {"the number in another colour",
       [](auto& sc) {
         sc.SetTextColour(3);
         MoveTextCursor(sc, 1, 4);
         PrintNumber(sc, 12.5f);
       }},
      {"a text over its start",
       [](auto& sc) {
         MoveTextCursor(sc, 1, 1);
         PrintText(sc, "Q");
       }},
      {"a box whose last pixel row is the first of row 29",
       [](auto& sc) { sc.FillBox(0, 440, 12, 448, 2); }},
      {"a line along the first pixel row of row 29",
       [](auto& sc) { sc.DrawLine(0, 448, 20, 448, 0); }},
      {"the rows scrolled up",
       [](auto& sc) {
         MoveTextCursor(sc, 2, 1);
         PrintText(sc, "row 2");
         MoveTextCursor(sc, 29, 1);
         EndLine(sc);
       }},
      {"the screen cleared", [](auto& sc) { sc.ClearScreen(); }},
  };
  for (const Case& c : cases) {
    SurfacePair s;
    auto print = [](auto& sc) {
      sc.SetTextColour(14);
      MoveTextCursor(sc, 1, 1);
      PrintText(sc, "WWW");
      PrintNumber(sc, 12.5f);
      MoveTextCursor(sc, 29, 1);
      PrintText(sc, "WWW");
    };
    s.apply("print", print);
    s.apply("print again", print);
    s.apply(c.name, c.overwrite);
    s.apply("print after it", print);
    ASSERT_FALSE(HasFatalFailure()) << c.name;
  }
}

}  // namespace
}  // namespace hk
