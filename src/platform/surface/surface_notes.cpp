// The notes of what the surface holds: standing lines and the tiles they watch.
#include "platform/surface/surface_notes.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace hk {

namespace {

// The key of a line: x in 10 bits, y in 9, the colour in 4; the lowest bit keeps every key
// non-zero.
constexpr int KeyX1 = 1, KeyY1 = 11, KeyX2 = 20, KeyY2 = 30, KeyColour = 39;
static_assert(ScreenWidth <= 1 << (KeyY1 - KeyX1) && ScreenHeight <= 1 << (KeyX2 - KeyY1));
std::uint64_t LineKey(int x1, int y1, int x2, int y2, int colour) {
  return 1 | std::uint64_t(x1) << KeyX1 | std::uint64_t(y1) << KeyY1 | std::uint64_t(x2) << KeyX2 |
         std::uint64_t(y2) << KeyY2 | std::uint64_t(colour) << KeyColour;
}

// How many more times a line is seen before it is taken in again, after it was let go for being
// spoilt all the time, and after it could not be taken in.
constexpr int Pause = 64;
constexpr int LongPause = 1000;

// Marks the key of a box, as against a line with the same corners.
constexpr std::uint64_t BoxKey = std::uint64_t{1} << (KeyColour + 4);

// The slot of a key in a table of `size` (at most 64): the top six bits of its product with
// 2^64 divided by the golden ratio, which spreads keys that differ in any bits.
constexpr std::uint64_t GoldenRatio64 = 0x9E3779B97F4A7C15ull;
constexpr int SlotBits = 6;
int Slot(std::uint64_t key, int size) {
  return static_cast<int>((key * GoldenRatio64) >> (64 - SlotBits)) % size;
}

// Slopes are worked out in fixed point with this many bits below the point.
constexpr int FixedShift = 16;
// Pixels added on either side of a band, for the error of the fixed-point slope.
constexpr int BandMargin = 2;

}  // namespace

void SurfaceNotes::bandsOf(int x1, int y1, int x2, int y2, LineBands& bands, int slack) {
  bands.left = std::max(0, std::min(x1, x2) - slack);
  bands.right = std::min(TileColumns * TileSize - 1, std::max(x1, x2) + slack);
  bands.top = std::max(0, std::min(y1, y2) - slack);
  bands.bottom = std::min(TileRows * TileSize - 1, std::max(y1, y2) + slack);
  bands.firstRow = Tile(bands.top);
  bands.lastRow = Tile(bands.bottom);
  // Every pixel of the line lies within half a pixel of the true line through its two end
  // pixels, across the line's major axis; so the pixels of rows y0..y1 lie between the true
  // line's x at y0 - 1/2 and at y1 + 1/2. A line whose ends lie up to s pixels off has its
  // pixels within s more, across and along, of the true line. The slope is taken in 16.16 fixed
  // point, which is off by less than 0.01 pixel over the screen; two pixels more on each side
  // cover that.
  const std::int64_t slope = (std::int64_t{x2 - x1} << FixedShift) / (y2 - y1);
  // x of the true line half a row below pixel row y, in 16.16 fixed point, and its change over
  // a band of tile rows.
  auto below = [&](int y) {
    return (std::int64_t{x1} << FixedShift) + (((2 * (y - y1) + 1) * slope) >> 1);
  };
  const std::int64_t band = slope * TileSize;
  const int margin = BandMargin + slack;
  // The first and the last band already reach s rows past the ends.
  std::int64_t xa = below(bands.top - 1);
  std::int64_t xb = below(std::min(bands.bottom, bands.firstRow * TileSize + TileSize - 1) + slack);
  for (int row = bands.firstRow; row <= bands.lastRow; ++row) {
    if (row == bands.lastRow) xb = below(bands.bottom);
    const int lo = std::max(bands.left, static_cast<int>(std::min(xa, xb) >> FixedShift) - margin);
    const int hi = std::min(bands.right, static_cast<int>(std::max(xa, xb) >> FixedShift) + margin);
    bands.reach[2 * row] = static_cast<std::int16_t>(lo);
    bands.reach[2 * row + 1] = static_cast<std::int16_t>(hi);
    bands.columns[row] = lo <= hi ? Bits(Tile(lo), Tile(hi)) : 0;
    // The next band starts where this one ends, less the slack twice over.
    xa = xb - 2 * slack * slope;
    xb += band;
  }
}

void SurfaceNotes::wrote(const LineBands& bands, int colour) {
  forgetCellsUnder(bands);
  spoilBands(bands, colour);
}

void SurfaceNotes::wrote(const LineBands& bands, int colour, BandFinds& finds) {
  forgetCellsUnder(bands);
  if (finds.era != era_) findStretches(bands, finds);
  if (finds.count < 0) {
    spoilBands(bands, colour);
    return;
  }
  for (int i = 0; i < finds.count; ++i) {
    const BandFinds::Find& f = finds.finds[i];
    if (f.colour != colour) spoilStretch(f.line, f.stretch);
  }
}

// The bands of a line, a tile row at a time: where the rows and columns that it reaches in a row
// hold stretches of another colour, the stretches there that it may touch.
void SurfaceNotes::spoilBands(const LineBands& bands, int colour) {
  const auto& spoilable = spoilable_[colour];
  auto band = [&](int row, std::uint64_t hit) {
    spoil(bands.reach[2 * row], std::max(bands.top, row * TileSize), bands.reach[2 * row + 1],
          std::min(bands.bottom, row * TileSize + TileSize - 1), colour, row, hit);
  };
  // Two rows a pass: a line crosses many rows where nothing can be spoilt.
  int row = bands.firstRow;
  for (; row < bands.lastRow; row += 2) {
    const std::uint64_t a = spoilable[row] & bands.columns[row];
    const std::uint64_t b = spoilable[row + 1] & bands.columns[row + 1];
    if ((a | b) == 0) continue;
    if (a) band(row, a);
    if (b) band(row + 1, b);
  }
  if (row == bands.lastRow) {
    const std::uint64_t a = spoilable[row] & bands.columns[row];
    if (a) band(row, a);
  }
}

// Every stretch, of any colour, that the bands may touch; too many are not kept.
void SurfaceNotes::findStretches(const LineBands& bands, BandFinds& finds) const {
  finds.era = era_;
  finds.count = 0;
  const auto& watched = spoilable_[Mixed];  // every tile with a watch
  for (int row = bands.firstRow; row <= bands.lastRow; ++row) {
    std::uint64_t columns = watched[row] & bands.columns[row];
    if (columns == 0) continue;
    const int left = bands.reach[2 * row], right = bands.reach[2 * row + 1];
    const int y0 = std::max(bands.top, row * TileSize) - row * TileSize;
    const int y1 = std::min(bands.bottom, row * TileSize + TileSize - 1) - row * TileSize;
    for (; columns != 0; columns &= columns - 1) {
      const int tileColumn = std::countr_zero(columns);
      const int x0 = left - tileColumn * TileSize, x1 = right - tileColumn * TileSize;
      for (const Watch& w : watches_[row * TileColumns + tileColumn]) {
        if (w.line == 0) break;
        if (!w.meets(x0, x1, y0, y1)) continue;
        if (finds.count == static_cast<int>(finds.finds.size())) {
          finds.count = -1;
          return;
        }
        finds.finds[finds.count++] = {static_cast<std::uint8_t>(w.line - 1), w.stretch, w.colour};
      }
    }
  }
}

void SurfaceNotes::spoilStretch(int line, int stretch) {
  StandingLine& standing = lines_[line];
  if (!standing.isSpoilt(stretch)) {
    standing.spoiltStretches[stretch / 64] |= std::uint64_t{1} << (stretch % 64);
    ++standing.spoilt;
  }
}

void SurfaceNotes::spoil(int left, int top, int right, int bottom, int colour, int tileRow,
                         std::uint64_t columns) {
  // The rectangle relative to each tile's corner.
  const int y0 = top - tileRow * TileSize, y1 = bottom - tileRow * TileSize;
  for (; columns != 0; columns &= columns - 1) {
    const int tileColumn = std::countr_zero(columns);
    const int tile = tileRow * TileColumns + tileColumn;
    const int x0 = left - tileColumn * TileSize, x1 = right - tileColumn * TileSize;
    for (const Watch& w : watches_[tile]) {
      if (w.line == 0) break;
      if (w.colour != colour && w.meets(x0, x1, y0, y1)) spoilStretch(w.line - 1, w.stretch);
    }
  }
}

// Works out again, after the watches of a tile changed, where a write of each colour can spoil
// a stretch of another.
void SurfaceNotes::tileWatchesChanged(int tile) {
  ++era_;
  unsigned colours = 0;
  for (const Watch& w : watches_[tile]) {
    if (w.line == 0) break;
    colours |= 1u << w.colour;
  }
  const int row = tile / TileColumns;
  const std::uint64_t bit = std::uint64_t{1} << (tile % TileColumns);
  // Stretches of two colours or more can be spoilt by a write of any colour; those of one
  // colour by any other.
  const std::uint64_t watched = colours != 0 ? bit : 0;
  for (int c = 0; c <= Mixed; ++c) spoilable_[c][row] = (spoilable_[c][row] & ~bit) | watched;
  if (colours != 0 && (colours & (colours - 1)) == 0) {
    spoilable_[std::countr_zero(colours)][row] &= ~bit;
  }
}

void SurfaceNotes::forgetAll() {
  cells_.forgetAll();
  // Only the tiles of kept lines have watches.
  for (StandingLine& line : lines_) {
    if (line.key == 0) continue;
    for (int i = 0; i < line.stretchCount; ++i) {
      const Stretch& s = line.stretches[i];
      watches_[Tile(s.y) * TileColumns + Tile(s.x)].fill(Watch{});
    }
    line.key = 0;
    line.stretchCount = 0;
  }
  for (auto& colour : spoilable_) colour.fill(0);
  index_.fill(0);
  ++era_;
}

SurfaceNotes::StandingLine* SurfaceNotes::find(std::uint64_t key) {
  ++lookups_;
  for (int i = Slot(key, IndexSize); index_[i] != 0; i = (i + 1) % IndexSize) {
    StandingLine& line = lines_[index_[i] - 1];
    if (line.key == key) {
      line.used = lookups_;
      if (line.spoilt == 0) line.wholeRedraws = 0;
      return &line;
    }
  }
  return nullptr;
}

SurfaceNotes::StandingLine* SurfaceNotes::standingLine(int x1, int y1, int x2, int y2, int colour) {
  const std::uint64_t key = LineKey(x1, y1, x2, y2, colour);
  if (StandingLine* line = find(key)) return line;
  return admit(key, colour, x1, y1, x2, y2, false);
}

SurfaceNotes::StandingLine* SurfaceNotes::standingBox(int left, int top, int right, int bottom,
                                                      int colour) {
  const std::uint64_t key = LineKey(left, top, right, bottom, colour) | BoxKey;
  if (StandingLine* box = find(key)) return box;
  return admit(key, colour, left, top, right, bottom, true);
}

SurfaceNotes::StandingLine* SurfaceNotes::admit(std::uint64_t key, int colour, int x1, int y1,
                                                int x2, int y2, bool box) {
  // Moving lines seldom come back so often with the same ends; a line seen that often stands.
  Seen& seen = sighting(key);
  if (seen.key != key) {
    seen = {key, 1};
    return nullptr;
  }
  if (++seen.times < SightingsToStand) return nullptr;
  seen = {};

  letGoOfUnused();
  // A free slot, or the one whose line was used longest ago.
  int slot = 0;
  for (int i = 0; i < MaxLines; ++i) {
    if (lines_[i].key == 0) {
      slot = i;
      break;
    }
    if (lines_[i].used < lines_[slot].used) slot = i;
  }
  if (lines_[slot].key != 0) release(slot);
  StandingLine& line = lines_[slot];
  line.key = key;
  line.used = lookups_;
  line.colour = colour;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  line.stretchCount = 0;
  // A box's sides in the order they are drawn: top, right, bottom, left.
  const bool built =
      box ? addStretches(line, x1, y1, x2, y1) && addStretches(line, x2, y1, x2, y2) &&
                addStretches(line, x1, y2, x2, y2) && addStretches(line, x1, y1, x1, y2)
          : addStretches(line, x1, y1, x2, y2);
  const bool taken = built && watch(line, slot);
  if (!taken) {
    // Too many stretches, or too many in one tile: not tried again for a long while.
    seen = {key, SightingsToStand - LongPause};
    line.key = 0;
  }
  rebuildIndex();
  return taken ? &line : nullptr;
}

// Walks the line pixel by pixel with the midpoint rule and starts a stretch in every tile; a
// line along a row or a column goes a tile at a time.
bool SurfaceNotes::addStretches(StandingLine& line, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = std::abs(y2 - y1);
  const int sy = y2 >= y1 ? 1 : -1;
  line.xMajor = dx >= dy;
  line.major = line.xMajor ? dx : dy;
  line.minor = line.xMajor ? dy : dx;
  if (dx == 0 || dy == 0) {
    int& count = line.stretchCount;
    for (int k = 0; k <= line.major;) {
      const int x = x1 + (dy == 0 ? k : 0), y = y1 + (dy == 0 ? 0 : sy * k);
      // The rest of the tile in the direction of the line.
      const int along = dy == 0 ? x : y;
      const int rest = dy == 0 || sy > 0 ? TileSize - 1 - along % TileSize : along % TileSize;
      const int n = std::min(rest + 1, line.major + 1 - k);
      if (count == MaxStretches) return false;
      const int lastX = dy == 0 ? x + n - 1 : x, lastY = dy == 0 ? y : y + sy * (n - 1);
      line.stretches[count++] = {static_cast<std::uint16_t>(x),
                                 static_cast<std::uint16_t>(y),
                                 static_cast<std::uint16_t>(lastX),
                                 static_cast<std::uint16_t>(lastY),
                                 -line.major,
                                 static_cast<std::uint16_t>(n)};
      k += n;
    }
    return true;
  }
  const int flat = 2 * line.minor, stepped = 2 * line.minor - 2 * line.major;
  int x = x1, y = y1, e = flat - line.major;
  int& count = line.stretchCount;
  int tile = -1;
  for (int k = 0;; ++k) {
    const int t = Tile(y) * TileColumns + Tile(x);
    if (t != tile) {
      if (count == MaxStretches) return false;
      line.stretches[count++] = {
          static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 0, 0, e, 0};
      tile = t;
    }
    Stretch& s = line.stretches[count - 1];
    s.lastX = static_cast<std::uint16_t>(x);
    s.lastY = static_cast<std::uint16_t>(y);
    ++s.pixels;
    if (k == line.major) break;
    const bool step = e >= 0;
    e += step ? stepped : flat;
    if (line.xMajor) {
      ++x;
      if (step) y += sy;
    } else {
      y += sy;
      if (step) ++x;
    }
  }
  return true;
}

// Every stretch watches its tile; a tile that is watched too often keeps the line out. A line
// that has just been taken in has every stretch spoilt.
bool SurfaceNotes::watch(StandingLine& line, int slot) {
  const int count = line.stretchCount;
  line.spoilt = count;
  line.spoiltStretches = {};
  for (int i = 0; i < count; ++i) line.spoiltStretches[i / 64] |= std::uint64_t{1} << (i % 64);
  line.wholeRedraws = 0;
  for (int i = 0; i < count; ++i) {
    const Stretch& s = line.stretches[i];
    auto& tileWatches = watches_[Tile(s.y) * TileColumns + Tile(s.x)];
    int free = 0;
    while (free < WatchesPerTile && tileWatches[free].line != 0) ++free;
    if (free == WatchesPerTile) {
      line.stretchCount = i;
      release(slot);
      return false;
    }
    const int x0 = std::min(s.x, s.lastX) % TileSize, x1 = std::max(s.x, s.lastX) % TileSize;
    const int y0 = std::min(s.y, s.lastY) % TileSize, y1 = std::max(s.y, s.lastY) % TileSize;
    tileWatches[free] = {static_cast<std::uint8_t>(slot + 1), static_cast<std::uint8_t>(i),
                         static_cast<std::uint8_t>(line.colour), Watch::Pack(x0, x1),
                         Watch::Pack(y0, y1)};
    tileWatchesChanged(Tile(s.y) * TileColumns + Tile(s.x));
  }
  return true;
}

void SurfaceNotes::release(int slot) {
  StandingLine& line = lines_[slot];
  for (int i = 0; i < line.stretchCount; ++i) {
    const Stretch& s = line.stretches[i];
    const int tile = Tile(s.y) * TileColumns + Tile(s.x);
    auto& tileWatches = watches_[tile];
    // The line's watch goes; the others close up.
    int kept = 0;
    for (const Watch& w : tileWatches) {
      if (w.line != 0 && w.line != slot + 1) tileWatches[kept++] = w;
    }
    for (; kept < WatchesPerTile; ++kept) tileWatches[kept] = Watch{};
    tileWatchesChanged(tile);
  }
  line.key = 0;
  line.stretchCount = 0;
}

// The record of a line's sightings: each key has two places, and a new key takes the one that
// was seen fewer times, so that two lines drawn in turn do not keep pushing each other out.
SurfaceNotes::Seen& SurfaceNotes::sighting(std::uint64_t key) {
  Seen& a = seen_[Slot(key, SeenSize)];
  Seen& b = seen_[(Slot(key, SeenSize) + 1) % SeenSize];
  if (a.key == key) return a;
  if (b.key == key) return b;
  return b.times < a.times ? b : a;
}

// Lines not drawn for a while (on a screen drawn before, or superseded by a box of which they are
// sides) are let go, so that their stretches stop watching tiles.
void SurfaceNotes::letGoOfUnused() {
  constexpr std::uint64_t Unused = 256;  // look-ups
  bool any = false;
  for (int slot = 0; slot < MaxLines; ++slot) {
    if (lines_[slot].key != 0 && lines_[slot].used + Unused < lookups_) {
      release(slot);
      any = true;
    }
  }
  if (any) rebuildIndex();
}

void SurfaceNotes::rebuildIndex() {
  index_.fill(0);
  for (int slot = 0; slot < MaxLines; ++slot) {
    if (lines_[slot].key == 0) continue;
    int i = Slot(lines_[slot].key, IndexSize);
    while (index_[i] != 0) i = (i + 1) % IndexSize;
    index_[i] = static_cast<std::uint8_t>(slot + 1);
  }
}

void SurfaceNotes::redrawn(StandingLine& line) {
  line.spoiltStretches = {};
  line.spoilt = 0;
}

void SurfaceNotes::redrawnWhole(StandingLine& line) {
  redrawn(line);
  if (++line.wholeRedraws < WholeRedrawsToLetGo) return;
  // Taken in again only after it has been seen this many times more.
  sighting(line.key) = {line.key, SightingsToStand - Pause};
  const int slot = static_cast<int>(&line - lines_.data());
  release(slot);
  rebuildIndex();
}

}  // namespace hk
