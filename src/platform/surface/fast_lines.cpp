// Drawing lines on the fast surface: short strokes straight into the bytes, long lines drawn
// again and again as standing lines from the notes, long slanted lines from their offsets, and
// the wipe of a line that moves on together with its drawing.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "platform/surface/fast_surface.hpp"
#include "platform/surface/pixel_runs.hpp"
#include "platform/surface/reference_surface.hpp"

namespace hk {

namespace {

// Lines at least this long along their major axis, not horizontal and with both ends on the
// screen, may stand (see SurfaceNotes); horizontal ones are one fill and cost less than a look.
constexpr int StandingLength = 16;

}  // namespace

void FastSurface::DrawLine(float x1, float y1, float x2, float y2, int colour) {
  const int ax = RoundCoord(x1), ay = RoundCoord(y1), bx = RoundCoord(x2), by = RoundCoord(y2);
  const std::uint8_t c = ColourIndex(colour);
  if (held_ != Held::Nothing) [[unlikely]] {
    // A line wiped, and now drawn at its new place: both in one pass.
    if (held_ == Held::Line && moveHeldLineTo(ax, ay, bx, by, c)) {
      held_ = Held::Nothing;
      return;
    }
    drawHeld();
  }
  lineBetween(ax, ay, bx, by, c);
}

// Draws the line between two rounded end points, unless it is the wipe of a long slanted line
// drawn lately: then it keeps the line to draw later (held_). Both ways end in a tail call.
void FastSurface::lineBetween(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Most lines are short strokes on the screen.
  const unsigned wide = static_cast<unsigned>(x2 - x1 + StandingLength - 1);
  const unsigned high = static_cast<unsigned>(y2 - y1 + StandingLength - 1);
  if (wide < 2 * StandingLength - 1 && high < 2 * StandingLength - 1 && OnScreen(x1, y1) &&
      OnScreen(x2, y2)) {
    shortLine(x1, y1, x2, y2, colour);
    return;
  }
  longLine(x1, y1, x2, y2, colour);
}

void FastSurface::shortLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  std::uint8_t* p = surface() + y1 * ScreenWidth + x1;
  const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
  if (dy == 0) {
    ShortSpan(p, colour, dx + 1);
  } else if (dx == 0) {
    FillColumn(p, colour, dy + 1, rowStep);
  } else if (dx >= dy) {
    StepPixels(p, colour, dx, 2 * dy - dx, dx, dy, 1, rowStep);
  } else {
    StepPixels(p, colour, dy, 2 * dx - dy, dy, dx, rowStep, 1);
  }
  notes_.wrote(x1, top, x2, bottom, colour);
}

void FastSurface::longLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const bool onScreen = OnScreen(x1, y1) && OnScreen(x2, y2);
  if (!onScreen && !ClipLine(x1, y1, x2, y2)) return;
  // Drawing starts at the left end; with both ends in one column, at the second end point.
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  std::uint8_t* p = surface() + y1 * ScreenWidth + x1;
  if (dy == 0) {
    FillSpan(p, colour, dx + 1);
    notes_.wrote(x1, y1, x2, y1, colour);
    return;
  }
  const bool slanted = dx != 0, xMajor = dx >= dy;
  const int M = xMajor ? dx : dy, m = xMajor ? dy : dx;
  const bool fromOffsets = slanted && FromOffsets(xMajor, M, m);
  auto steps = [&] {
    const int rowStep = y2 > y1 ? ScreenWidth : -ScreenWidth;
    return std::pair{xMajor ? 1 : rowStep, xMajor ? rowStep : 1};
  };
  auto slant = [&] {
    const auto [majorStep, minorStep] = steps();
    return LongSlant{x1, y1, x2, y2, M, m, majorStep, minorStep, !fromOffsets};
  };
  // A long slanted line on the screen is kept among the recent lines; drawn again where it was
  // drawn last but in another colour, it is the wipe of a line that moves on (and not looked
  // for among the standing lines: a line that turns never stands).
  const bool longSlant = onScreen && slanted && M >= LongSlantLength;
  const int lastColour = longSlant ? recent_.lastColour(x1, y1, x2, y2) : -1;
  if (lastColour >= 0 && lastColour != colour) {
    held_ = Held::Line;
    heldLine_ = slant();
    heldColour_ = colour;
    return;
  }
  SurfaceNotes::StandingLine* standing = nullptr;
  if (onScreen && M >= StandingLength && (!fromOffsets || lastColour == colour)) {
    standing = notes_.standingLine(x1, y1, x2, y2, colour);
    if (standing != nullptr && redrawnFromNotes(*standing)) return;
  }
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const auto [majorStep, minorStep] = steps();
  if (dx == 0) {
    FillColumn(p, colour, dy + 1, majorStep);
    notes_.wrote(x1, top, x1, bottom, colour);
  } else if (longSlant) {
    const LongSlant line = slant();
    drawKept(line, recent_.take(line), colour);
  } else if (fromOffsets) {
    // Clipped, and still long: from its offsets, which are kept for drawing it again.
    RecentLines::Line& kept = recent_.take(x1, y1, x2, y2, M, m, majorStep, minorStep);
    SetAt(p, colour, kept.offsets.data(), M + 1);
    notes_.wrote(kept.bands, colour, kept.finds);
    kept.colour = colour;
  } else {
    // Run by run where the runs are three pixels and more, otherwise pixel by pixel.
    if (M >= 3 * m || 3 * m >= 2 * M) {
      RunPixels(p, colour, M, m, majorStep, minorStep);
    } else {
      SlantedPixels(p, colour, M, m, majorStep, minorStep);
    }
    if (dx < StandingLength && dy < StandingLength) {
      notes_.wrote(x1, top, x2, bottom, colour);
    } else {
      notes_.wroteLine(x1, y1, x2, y2, colour);
    }
  }
  if (standing != nullptr) notes_.redrawnWhole(*standing);
}

// Brings a standing line or box up to date from its notes: nothing to do when no stretch of it
// is spoilt, and only those when a few are. False when it is spoilt nearly all over and the
// caller is to draw it whole (and tell the notes so).
bool FastSurface::redrawnFromNotes(SurfaceNotes::StandingLine& line) {
  if (line.spoilt == 0) return true;
  if (2 * line.spoilt > line.stretchCount) return false;
  redrawStanding(line);
  return true;
}

void FastSurface::redrawStanding(SurfaceNotes::StandingLine& line) {
  const std::uint8_t c = static_cast<std::uint8_t>(line.colour);
  const std::ptrdiff_t rowStep = line.y2 > line.y1 ? ScreenWidth : -ScreenWidth;
  const std::ptrdiff_t majorStep = line.xMajor ? 1 : rowStep;
  const std::ptrdiff_t minorStep = line.xMajor ? rowStep : 1;
  for (int word = 0; word < static_cast<int>(line.spoiltStretches.size()); ++word) {
    for (std::uint64_t bits = line.spoiltStretches[word]; bits != 0; bits &= bits - 1) {
      const SurfaceNotes::Stretch& s = line.stretches[64 * word + std::countr_zero(bits)];
      const int left = std::min(s.x, s.lastX), right = std::max(s.x, s.lastX);
      const int top = std::min(s.y, s.lastY), bottom = std::max(s.y, s.lastY);
      // A stretch within one row or one column is a span of it (every stretch of a box is);
      // any other follows its line's rule from its first pixel.
      if (top == bottom) {
        FillSpan(surface() + top * ScreenWidth + left, c, right - left + 1);
      } else if (left == right) {
        FillColumn(surface() + top * ScreenWidth + left, c, bottom - top + 1, ScreenWidth);
      } else {
        StepPixels(surface() + s.y * ScreenWidth + s.x, c, s.pixels - 1, s.error, line.major,
                   line.minor, majorStep, minorStep);
      }
      notes_.wrote(left, top, right, bottom, line.colour);
    }
  }
  SurfaceNotes::redrawn(line);
}

// A line kept among the recent ones, from its offsets or, nearly flat, run by run, reported with
// its bands.
void FastSurface::drawKept(const LongSlant& line, RecentLines::Line& kept, std::uint8_t colour) {
  std::uint8_t* const p = surface() + line.y1 * ScreenWidth + line.x1;
  if (line.runs) {
    RunPixels(p, colour, line.M, line.m, line.majorStep, line.minorStep);
  } else {
    SetAt(p, colour, kept.offsets.data(), line.M + 1);
  }
  notes_.wrote(kept.bands, colour, kept.finds);
  kept.colour = colour;
}

// Draws the line held back and then the line between these ends, in one pass when this is a long
// slanted line on the screen too (false, drawing nothing, otherwise).
bool FastSurface::moveHeldLineTo(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  LongSlant b{};
  if (!LongSlant::Of(x1, y1, x2, y2, b)) return false;
  const LongSlant& a = heldLine_;
  const std::uint8_t w = heldColour_, c = colour;
  RecentLines::Line& old = recent_.take(a);
  // The old line was used last, so this does not take its place.
  RecentLines::Line& now = recent_.take(b);
  if (&old == &now) {
    // Wiped and drawn at the same place, a line only needs drawing.
    drawKept(b, now, c);
    return true;
  }
  if (a.runs || b.runs || a.majorStep != b.majorStep) {
    drawKept(a, old, w);
    drawKept(b, now, c);
    return true;
  }
  // Both lines have one pixel at every place along a shared major axis, pixel k of the old
  // line and pixel k + shift of the new one, the only pair of them that can be one pixel; so
  // the wipe and the drawing go along it in turn, from where both lines are, with what only
  // one line has before and after. Each row (or column) of the surface is fetched once for both.
  const int shift = a.majorStep == 1 ? a.x1 - b.x1 : (a.y1 - b.y1) * (a.majorStep / ScreenWidth);
  const int from = std::max(0, -shift), to = std::min(a.M, b.M - shift) + 1;
  if (from >= to) {
    drawKept(a, old, w);
    drawKept(b, now, c);
    return true;
  }
  std::uint8_t* const startA = surface() + a.y1 * ScreenWidth + a.x1;
  std::uint8_t* const startB = surface() + b.y1 * ScreenWidth + b.x1;
  SetAt(startA, w, old.offsets.data(), from);
  SetAt(startA, w, old.offsets.data() + to, a.M + 1 - to);
  SetAtInTurn(startA, w, old.offsets.data() + from, startB, c, now.offsets.data() + from + shift,
              to - from);
  SetAt(startB, c, now.offsets.data(), from + shift);
  SetAt(startB, c, now.offsets.data() + to + shift, b.M + 1 - to - shift);
  notes_.wrote(old.bands, w, old.finds);
  old.colour = w;
  notes_.wrote(now.bands, c, now.finds);
  now.colour = c;
  return true;
}

}  // namespace hk
