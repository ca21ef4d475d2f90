#pragma once
// The 640 x 480 surface of 16 colour indices and its drawing services. The pixels that these
// calls set are the game's collision rules, so every rasterising rule here is exact.
#include <array>
#include <cstdint>

#include "platform/surface/probe_log.hpp"
#include "platform/surface/surface_notes.hpp"

namespace hk {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// The text grid that the text services paint: 80 x 30 cells of 8 x 16 pixels.
constexpr int TextColumns = 80;
constexpr int TextRows = 30;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour VGA palette, four colours a row.
// clang-format off
inline constexpr std::array<Rgb, 16> StandardPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// Nearest whole number, halves to the even neighbour.
int RoundCoord(float v);

// The surface, the current colour and the text cursor (the text services of text_grid.hpp
// paint into the same surface and use the same colour; ClearScreen homes their cursor).
//
// The surface keeps notes of what it holds (surface_notes.hpp): a drawing call leaves out
// pixels that it knows to have the colour already, which changes nothing that can be seen or
// read. So every write to the pixels goes through these calls.
class Screen {
 public:
  Screen();

  void InitScreen();               // all pixels 0, current colour 15, cursor (1, 1)
  void ClearScreen();              // all pixels 0, cursor (1, 1); colour unchanged
  void SetTextColour(int colour);  // colour AND 15
  int CurrentColour() const { return colour_; }

  // Coordinates are rounded with RoundCoord; colours are taken AND 15. The overloads without a
  // colour use the current colour.
  void DrawLine(float x1, float y1, float x2, float y2);
  void DrawLine(float x1, float y1, float x2, float y2, int colour);
  // A line moved from one place to another: the same pixels as DrawLine(from, wipe) followed
  // by DrawLine(to, colour). A long line moved to where it already stands is only drawn.
  struct LineEnds {
    float x1, y1, x2, y2;
  };
  void MoveLine(const LineEnds& from, int wipe, const LineEnds& to, int colour);
  void DrawBox(float x1, float y1, float x2, float y2);
  void DrawBox(float x1, float y1, float x2, float y2, int colour);
  void FillBox(float x1, float y1, float x2, float y2);
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void DrawCircle(float cx, float cy, float r);
  void DrawCircle(float cx, float cy, float r, int colour);
  void DrawArc(float cx, float cy, float r, int colour, float start, float end);
  // An arc moved round its circle: the same pixels as DrawArc(from, wipe) followed by
  // DrawArc(to, colour). Of the old arc only what the new one leaves out is wiped.
  struct ArcPlace {
    float cx, cy, r, start, end;
  };
  void MoveArc(const ArcPlace& from, int wipe, const ArcPlace& to, int colour);

  // Colour index 0..15 of the rounded point, -1 off the screen. With a probe log attached the
  // read is recorded in it under `rule`.
  int PixelColour(float x, float y, ProbeRule rule = ProbeRule::Unnamed) const;
  // Attaches a log that the caller owns (nullptr: none, the default). A copy of the screen
  // records into the same log.
  void SetProbeLog(ProbeLog* log) { probeLog_ = log; }

  // Raw access, row-major, ScreenWidth * ScreenHeight bytes, each 0..15. Writing access drops
  // every note, so whatever is written through it before the next drawing call counts.
  std::uint8_t* pixels() {
    notes_.forgetAll();
    return pixels_.data();
  }
  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint8_t at(int x, int y) const { return pixels_[y * ScreenWidth + x]; }

  // The text services' access to the cells (row 1..30, column 1..80, both in range): the first
  // pixel of a cell whose 128 pixels are about to be painted, and a note of what it will show
  // then (a non-zero code of glyph and colour; 0 when there is nothing to note). A cell shows
  // its note until anything else writes over it.
  std::uint8_t* paintCell(int row, int column, std::uint16_t shows);
  bool cellShows(int row, int column, std::uint16_t shows) const {
    return notes_.cellShows((row - 1) * TextColumns + (column - 1), shows);
  }
  // The notes of the cells of a row from a column on (0 where there is none).
  const std::uint16_t* cellNotes(int row, int column) const {
    return notes_.cellNotes((row - 1) * TextColumns + (column - 1));
  }
  // What the text services printed last at a cell (row 1..30, column 1..80), so that printing
  // the same there again can be left out: it still shows while the era of its text row is the
  // one it was printed in. A number is kept with its value as well as its text.
  struct PrintMemo {
    static constexpr int MaxLength = 24;
    int cell = -1;  // (row - 1) * 80 + column - 1; -1: nothing kept
    std::uint32_t era = 0;
    int colour = 0;
    int length = 0;
    bool isNumber = false;
    std::uint32_t numberBits = 0;
    std::array<char, MaxLength> text{};
  };
  PrintMemo& printMemo(int row, int column) {
    const auto cell = static_cast<std::uint32_t>((row - 1) * TextColumns + (column - 1));
    return printMemos_[(cell * 2654435761u) >> 27];
  }
  std::uint32_t textRowEra(int row) const { return notes_.textRowEra(row - 1); }
  // The surface, for rewriting the pixel rows top..bottom with anything.
  std::uint8_t* rewriteRows(int top, int bottom);

  // Text cursor, 1-based (row 1..30, column 1..80); used by the text services.
  int cursorRow = 1;
  int cursorColumn = 1;

 private:
  void lineRounded(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void shortLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void longLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  bool redrawnFromNotes(SurfaceNotes::StandingLine& line);
  void redrawStanding(SurfaceNotes::StandingLine& line);
  struct LongSlant;
  static bool AsLongSlant(int x1, int y1, int x2, int y2, LongSlant& line);
  struct RecentLine;
  bool drawnLastIn(int x1, int y1, int x2, int y2, int colour) const;
  RecentLine& recentLine(int x1, int y1, int x2, int y2, int M, int m, int majorStep,
                         int minorStep);
  void wroteCircle(int x0, int y0, int radius, std::uint8_t colour);
  struct CodeSpans;
  void arcPixels(int x0, int y0, int radius, std::uint8_t colour, const CodeSpans& spans);
  void fillArcTable(int radius);
  int arcEndCode(int radius, float angle);

  std::array<std::uint8_t, ScreenWidth * ScreenHeight> pixels_{};
  int colour_ = 15;
  ProbeLog* probeLog_ = nullptr;
  SurfaceNotes notes_;
  std::array<PrintMemo, 32> printMemos_{};

  // One quarter of the circle of the radius that an arc was last drawn with, from (0, r) to
  // (r, 0) as the midpoint rule steps; for each mirror image (x, y), (x, -y), (-x, -y), (-x, y)
  // of it the distance in bytes from the centre; and, for d from -r to r + 1, the first offset
  // after (0, r) whose x - y is at least d. Only radii of circles that fit on the screen are
  // kept, which have at most 340 offsets in a quarter.
  static constexpr int TabledArcRadius = ScreenHeight / 2;
  static constexpr int TabledArcOffsets = 340;
  struct ArcTable {
    int radius = 0;  // 0: nothing kept yet
    int count = 0;
    std::array<std::int16_t, TabledArcOffsets> x{}, y{};
    std::array<std::array<std::int32_t, TabledArcOffsets>, 4> bytes{};
    std::array<std::int16_t, 2 * TabledArcRadius + 2> firstAtLeast{};
  };
  ArcTable arcTable_;

  // A long slanted line on the screen, from its left end: drawn from its offsets (see
  // screen.cpp), or run by run when it is nearly flat.
  struct LongSlant {
    int x1, y1, x2, y2;
    int M, m;
    int majorStep, minorStep;
    bool runs;
  };

  // The last few long slanted lines drawn from their offsets or moved (see screen.cpp), by their
  // ends: a line is usually wiped at the place where it was drawn. The offsets (of a line not
  // drawn run by run) and bands are kept for good; the colour only tells what the line was
  // drawn in last.
  struct RecentLine {
    int x1 = -1, y1 = 0, x2 = 0, y2 = 0;
    int colour = -1;  // the colour it was last drawn in
    std::uint32_t used = 0;
    std::array<std::int32_t, ScreenWidth + 8> offsets;
    // The ends that the bands were worked out for (x -1: none), within a few pixels of these.
    int bandX1 = -1, bandY1 = 0, bandX2 = 0, bandY2 = 0;
    SurfaceNotes::LineBands bands;
    SurfaceNotes::BandFinds finds;
  };
  std::array<RecentLine, 4> recent_{};
  std::uint32_t recentUses_ = 0;

  // The direction codes of the last few arc ends, by radius and the angle's bits: an arc is
  // usually wiped at the very angles it was drawn with.
  struct ArcEnd {
    int radius = 0;  // 0: empty
    std::uint32_t angle = 0;
    int code = 0;
  };
  std::array<ArcEnd, 4> arcEnds_{};
  int nextArcEnd_ = 0;
};

}  // namespace hk
