#pragma once
// What the surface is known to hold, so that a drawing call can leave out the pixels that
// already have the colour it would give them. The game repaints its status texts, its border,
// its pads and its walls in every frame, while only a few dozen pixels change.
//
// Two kinds of notes are kept:
// - text cells (8 x 16) that still show the glyph and colour they were last painted with;
// - standing lines: lines drawn again and again with the same ends and colour. Each is cut into
//   stretches, one for every tile of 16 x 16 pixels it passes, and each stretch knows whether
//   anything may have written over it since it was last drawn.
// Every write to the surface is reported here with its colour and a rectangle that covers it;
// a text cell in that rectangle is forgotten, and a stretch of another colour whose pixels may
// lie in it is marked spoilt. A write in a line's own colour cannot spoil it. Nothing here
// touches the pixels; the surface draws what the notes say is spoilt.
#include <array>
#include <cstdint>

namespace hk {

class SurfaceNotes {
 public:
  // The colour of a write that sets pixels to more than one colour, such as a text cell.
  static constexpr int Mixed = 16;

  // A write of `colour` (0..15 or Mixed) to pixels inside the rectangle, which lies on the
  // screen (left <= right, top <= bottom, both corners included).
  void wrote(int left, int top, int right, int bottom, int colour) {
    const int firstRow = top >> 4, lastRow = bottom >> 4;  // tile rows
    if (noteRows_ & Bits(firstRow, lastRow)) forgetCells(left, top, right, bottom);
    const std::uint64_t columns = Bits(left >> 4, right >> 4);
    for (int row = firstRow; row <= lastRow; ++row) {
      const std::uint64_t hit = spoilable_[colour][row] & columns;
      if (hit) spoil(left, top, right, bottom, colour, row, hit);
    }
  }
  // The columns that the pixels of a slanted line between two points on the screen may reach
  // in each band of a tile row; it depends on the ends only, so a line drawn again can hand it
  // back. Worked out with a slack of s pixels, the bands hold every line whose ends each lie
  // within s pixels, across and along, of these.
  struct LineBands {
    int left = 0, top = 0, right = 0, bottom = 0;
    int firstRow = 0, lastRow = -1;
    std::array<std::uint64_t, 30> columns{};   // tile columns, by tile row
    std::array<std::int16_t, 2 * 30> reach{};  // pixel columns lo, hi, by tile row
  };
  static void bandsOf(int x1, int y1, int x2, int y2, LineBands& bands, int slack = 0);
  // A write of `colour` to the pixels of such a line, reported band by band.
  void wrote(const LineBands& bands, int colour);
  // What the bands of a line were found to meet: every stretch there of any colour, kept as long
  // as no stretch comes or goes, so that a line wiped where it was drawn need not look again.
  struct BandFinds {
    std::uint64_t era = 0;  // 0: nothing kept
    int count = 0;          // -1: too many to keep
    struct Find {
      std::uint8_t line, stretch, colour;
    };
    std::array<Find, 32> finds{};
  };
  // The same report, with what the line's bands were found to meet kept in `finds`.
  void wrote(const LineBands& bands, int colour, BandFinds& finds);
  void wroteLine(int x1, int y1, int x2, int y2, int colour) {
    LineBands bands;
    bandsOf(x1, y1, x2, y2, bands);
    wrote(bands, colour);
  }
  // Drops every note (after the surface was changed behind the drawing calls' back).
  void forgetAll();

  // Text cells, numbered row * 80 + column from 0. `shows` is a non-zero code of a glyph and
  // its colour. The note lasts until a write is reported over the cell.
  bool cellShows(int cell, std::uint16_t shows) const { return cells_[cell] == shows; }
  const std::uint16_t* cellNotes(int cell) const { return cells_.data() + cell; }
  void noteCell(int cell, std::uint16_t shows);
  // Counts, for a text row (0..29), the writes reported over its cells (painting a cell is one):
  // while it stays the same, every cell of the row shows what it showed.
  std::uint32_t textRowEra(int row) const { return textRowEras_[row]; }

  // One stretch of a standing line: its first and last pixel, the error term of the midpoint
  // rule at the first pixel, and the number of pixels.
  struct Stretch {
    std::uint16_t x, y, lastX, lastY;
    std::int32_t error;
    std::uint16_t pixels;
  };
  // A line passes at most 40 + 30 - 1 tiles, a box's sides 2 * 40 + 2 * 30.
  static constexpr int MaxStretches = 140;
  // A standing line from (x1, y1), its left end (for an upright line, the end it is drawn
  // from), to (x2, y2): `major` steps of the midpoint rule, `minor` of them also sideways.
  struct StandingLine {
    std::uint64_t key = 0;  // 0: the slot is free
    std::uint64_t used = 0;
    int colour = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int major = 0, minor = 0;
    bool xMajor = false;
    int spoilt = 0;  // how many stretches must be drawn again; bit i of spoiltStretches: stretch i
    std::array<std::uint64_t, 3> spoiltStretches{};
    int wholeRedraws = 0;  // times in a row that it was found mostly spoilt
    int stretchCount = 0;
    std::array<Stretch, MaxStretches> stretches{};
    bool isSpoilt(int i) const { return spoiltStretches[i / 64] >> (i % 64) & 1; }
  };
  // A line or box is kept from this many drawings in a short while on: taking one in and letting
  // it go costs more than drawing a long line several times, and a moving line may stand still
  // for a few frames (the creeping curtain of level 16, for about eight).
  static constexpr int SightingsToStand = 10;
  // The standing line with these ends and colour, or nullptr when the line is not (yet) kept
  // (see SightingsToStand). A line that has just been taken in has every stretch spoilt. The
  // line must not be horizontal; its ends are on the screen, (x1, y1) the one it is drawn from.
  StandingLine* standingLine(int x1, int y1, int x2, int y2, int colour);
  // The same for the four sides of a box (left < right, top < bottom, all on the screen), kept
  // as one: its stretches are all along a row or a column.
  StandingLine* standingBox(int left, int top, int right, int bottom, int colour);
  // After the spoilt stretches of a line were drawn (and reported): none is spoilt now.
  static void redrawn(StandingLine& line);
  // After the whole line was drawn again because most of it was spoilt. A line that keeps being
  // spoilt does not stand; it is let go and not taken in again for a while.
  void redrawnWhole(StandingLine& line);

 private:
  static constexpr int TileSize = 16;
  static constexpr int TileColumns = 40;
  static constexpr int TileRows = 30;
  static constexpr int TextColumns = 80;
  static constexpr int MaxLines = 16;
  static constexpr int WatchesPerTile = 8;
  static constexpr int IndexSize = 64;
  static constexpr int SeenSize = 64;

  // Bits first..last of a word (0 <= first <= last <= 62).
  static std::uint64_t Bits(int first, int last) {
    return (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
  }
  void forgetCells(int left, int top, int right, int bottom);
  // Forgets the text cells in the rectangle around a line's bands, where there are any.
  void forgetCellsUnder(const LineBands& bands) {
    if (noteRows_ & Bits(bands.firstRow, bands.lastRow)) {
      forgetCells(bands.left, bands.top, bands.right, bands.bottom);
    }
  }
  void tileWatchesChanged(int tile);
  void spoil(int left, int top, int right, int bottom, int colour, int tileRow,
             std::uint64_t columns);
  void spoilBands(const LineBands& bands, int colour);
  void spoilStretch(int line, int stretch);
  void findStretches(const LineBands& bands, BandFinds& finds) const;
  StandingLine* find(std::uint64_t key);
  StandingLine* admit(std::uint64_t key, int colour, int x1, int y1, int x2, int y2, bool box);
  static bool addStretches(StandingLine& line, int x1, int y1, int x2, int y2);
  bool watch(StandingLine& line, int slot);
  void release(int slot);
  void rebuildIndex();

  // Counts the changes of the tiles' watches, from 1.
  std::uint64_t era_ = 1;

  // Text: the note of every cell (0: none), and a bit for every text row that may hold notes.
  std::array<std::uint16_t, TextColumns * TileRows> cells_{};
  std::uint32_t noteRows_ = 0;
  std::array<std::uint32_t, TileRows> textRowEras_{};

  // Standing lines, found by their key through an open-addressed index (line + 1, 0: empty).
  std::array<StandingLine, MaxLines> lines_{};
  std::array<std::uint8_t, IndexSize> index_{};
  std::uint64_t lookups_ = 0;
  void letGoOfUnused();
  // Lines drawn lately that are not kept, with how often each was seen.
  struct Seen {
    std::uint64_t key = 0;
    int times = 0;
  };
  std::array<Seen, SeenSize> seen_{};
  Seen& sighting(std::uint64_t key);

  // For every tile, the stretches of standing lines in it (line + 1, 0: none).
  struct Watch {
    std::uint8_t line = 0;
    std::uint8_t stretch = 0;
    std::uint8_t colour = 0;  // the line's
    // The stretch's box within the tile: first and last column, first and last row, 4 bits each.
    std::uint8_t columns = 0, rows = 0;
    // Whether the box meets columns x0..x1 and rows y0..y1, counted from the tile's corner.
    bool meets(int x0, int x1, int y0, int y1) const {
      return (columns >> 4) <= x1 && (columns & 15) >= x0 && (rows >> 4) <= y1 && (rows & 15) >= y0;
    }
  };
  std::array<std::array<Watch, WatchesPerTile>, TileColumns * TileRows> watches_{};
  // For a write of each colour (and Mixed), by tile row, a bit for every tile column that has a
  // stretch of another colour: only there can such a write spoil anything.
  std::array<std::array<std::uint64_t, TileRows>, Mixed + 1> spoilable_{};
};

}  // namespace hk
