#pragma once
// What the surface is known to hold, so that a drawing call can leave out the pixels that
// already have the colour it would give them. A caller that draws the same texts, boxes and
// lines in every frame changes only a few dozen pixels between two presents.
//
// Two kinds of notes are kept:
// - text cells that still show the glyph and colour they were last painted with (cell_notes.hpp);
// - standing lines: lines drawn again and again with the same ends and colour. Each is cut into
//   stretches, one for every tile of 16 x 16 pixels it passes, and each stretch knows whether
//   anything may have written over it since it was last drawn.
// Every write to the surface is reported here with its colour and a rectangle that covers it;
// a text cell in that rectangle is forgotten, and a stretch of another colour whose pixels may
// lie in it is marked spoilt. A write in a line's own colour cannot spoil it. Nothing here
// touches the pixels; the surface draws what the notes say is spoilt.
#include <array>
#include <cstdint>

#include "platform/surface/cell_notes.hpp"
#include "platform/surface/coordinates.hpp"

namespace hk {

class SurfaceNotes {
 public:
  // The colour of a write that sets pixels to more than one colour, such as a text cell.
  static constexpr int Mixed = 16;

  // The tiles that standing lines are cut by.
  static constexpr int TileShift = 4;
  static constexpr int TileSize = 1 << TileShift;
  static constexpr int TileColumns = ScreenWidth / TileSize;
  static constexpr int TileRows = ScreenHeight / TileSize;
  static_assert(TileColumns * TileSize == ScreenWidth && TileRows * TileSize == ScreenHeight);
  static_assert(TileColumns < 63, "a bit for every tile column");
  // The tile row or column of a pixel row or column on the screen (taken unsigned, as the text
  // rows of cell_notes.hpp are, so that the two are worked out once where they are the same).
  static int Tile(int v) { return static_cast<int>(static_cast<unsigned>(v) >> TileShift); }

  // A write of `colour` (0..15 or Mixed) to pixels inside the rectangle, which lies on the
  // screen (left <= right, top <= bottom, both corners included).
  void wrote(int left, int top, int right, int bottom, int colour) {
    cells_.wrote(left, top, right, bottom);
    const int firstRow = Tile(top), lastRow = Tile(bottom);
    const std::uint64_t columns = Bits(Tile(left), Tile(right));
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
    std::array<std::uint64_t, TileRows> columns{};   // tile columns, by tile row
    std::array<std::int16_t, 2 * TileRows> reach{};  // pixel columns lo, hi, by tile row
  };
  static void bandsOf(int x1, int y1, int x2, int y2, LineBands& bands, int slack = 0);
  // A write of `colour` to the pixels of such a line, reported band by band.
  void wrote(const LineBands& bands, int colour);
  // What the bands of a line were found to meet: every stretch there of any colour, kept as long
  // as no stretch comes or goes, so that a line wiped where it was drawn need not look again.
  struct BandFinds {
    static constexpr int MaxFinds = 32;
    std::uint64_t era = 0;  // 0: nothing kept
    int count = 0;          // -1: too many to keep
    struct Find {
      std::uint8_t line, stretch, colour;
    };
    std::array<Find, MaxFinds> finds{};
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

  // The text cells' notes, which every write reported here keeps up to date.
  CellNotes& cells() { return cells_; }
  const CellNotes& cells() const { return cells_; }

  // One stretch of a standing line: its first and last pixel, the error term of the midpoint
  // rule at the first pixel, and the number of pixels.
  struct Stretch {
    std::uint16_t x, y, lastX, lastY;
    std::int32_t error;
    std::uint16_t pixels;
  };
  // A line passes at most TileColumns + TileRows - 1 tiles, a box's sides twice as many.
  static constexpr int MaxStretches = 2 * (TileColumns + TileRows);
  static constexpr int StretchWords = (MaxStretches + 63) / 64;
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
    std::array<std::uint64_t, StretchWords> spoiltStretches{};
    int wholeRedraws = 0;  // times in a row that it was found mostly spoilt
    int stretchCount = 0;
    std::array<Stretch, MaxStretches> stretches{};
    bool isSpoilt(int i) const { return spoiltStretches[i / 64] >> (i % 64) & 1; }
  };
  // A line or box is kept from this many drawings in a short while on: taking one in and letting
  // it go costs more than drawing a long line several times, and a line that creeps by a
  // fraction of a pixel a frame stands still at each place for several frames.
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
  // spoilt (WholeRedrawsToLetGo times in a row) does not stand; it is let go and not taken in
  // again for a while.
  void redrawnWhole(StandingLine& line);
  static constexpr int WholeRedrawsToLetGo = 3;

 private:
  static constexpr int MaxLines = 16;
  static constexpr int WatchesPerTile = 8;
  static constexpr int IndexSize = 64;
  static constexpr int SeenSize = 64;

  // Bits first..last of a word (0 <= first <= last <= 62).
  static std::uint64_t Bits(int first, int last) {
    return (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
  }
  // Forgets the text cells in the rectangle around a line's bands.
  void forgetCellsUnder(const LineBands& bands) {
    cells_.wrote(bands.left, bands.top, bands.right, bands.bottom);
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

  CellNotes cells_;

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
    // The stretch's box within the tile: first and last column, first and last row, each in
    // TileShift bits, the first one high.
    std::uint8_t columns = 0, rows = 0;
    static std::uint8_t Pack(int first, int last) {
      return static_cast<std::uint8_t>(first << TileShift | last);
    }
    // Whether the box meets columns x0..x1 and rows y0..y1, counted from the tile's corner.
    bool meets(int x0, int x1, int y0, int y1) const {
      constexpr int Low = TileSize - 1;
      return (columns >> TileShift) <= x1 && (columns & Low) >= x0 && (rows >> TileShift) <= y1 &&
             (rows & Low) >= y0;
    }
  };
  std::array<std::array<Watch, WatchesPerTile>, TileColumns * TileRows> watches_{};
  // For a write of each colour (and Mixed), by tile row, a bit for every tile column that has a
  // stretch of another colour: only there can such a write spoil anything.
  std::array<std::array<std::uint64_t, TileRows>, Mixed + 1> spoilable_{};
};

}  // namespace hk
