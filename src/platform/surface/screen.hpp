#pragma once
// The surface the game draws on: the calls of ReferenceSurface, which states the drawing rules,
// and at every read (a pixel read, a look at the pixels, a present, a dump) exactly its pixels,
// drawn faster by the speed layer of fast_surface.hpp. Every write to the pixels goes through
// these calls; writablePixels() is the one way around them, and it drops all that the layer
// knows of the pixels.
#include <cstdint>
#include <string_view>

#include "platform/surface/coordinates.hpp"
#include "platform/surface/drawing_surface.hpp"
#include "platform/surface/fast_surface.hpp"
#include "platform/surface/palette.hpp"
#include "platform/surface/probe_log.hpp"

namespace hk {

class Screen {
 public:
  void InitScreen() {  // all pixels 0, current colour 15, cursor (1, 1)
    fast_.InitScreen();
    cursorRow = cursorColumn = 1;
  }
  void ClearScreen() {  // all pixels 0, cursor (1, 1); colour unchanged
    fast_.ClearScreen();
    cursorRow = cursorColumn = 1;
  }
  void SetTextColour(int colour) { fast_.SetTextColour(colour); }  // colour AND 15
  int CurrentColour() const { return fast_.CurrentColour(); }

  // Coordinates are rounded with RoundCoord, colours taken AND 15; without a colour, the
  // current one.
  void DrawLine(float x1, float y1, float x2, float y2) {
    DrawLine(x1, y1, x2, y2, CurrentColour());
  }
  void DrawLine(float x1, float y1, float x2, float y2, int colour) {
    fast_.DrawLine(x1, y1, x2, y2, colour);
  }
  void DrawBox(float x1, float y1, float x2, float y2) { DrawBox(x1, y1, x2, y2, CurrentColour()); }
  void DrawBox(float x1, float y1, float x2, float y2, int colour) {
    fast_.DrawBox(x1, y1, x2, y2, colour);
  }
  void FillBox(float x1, float y1, float x2, float y2) { FillBox(x1, y1, x2, y2, CurrentColour()); }
  void FillBox(float x1, float y1, float x2, float y2, int colour) {
    fast_.FillBox(x1, y1, x2, y2, colour);
  }
  void DrawCircle(float cx, float cy, float r) { DrawCircle(cx, cy, r, CurrentColour()); }
  void DrawCircle(float cx, float cy, float r, int colour) { fast_.DrawCircle(cx, cy, r, colour); }
  void DrawArc(float cx, float cy, float r, int colour, float start, float end) {
    fast_.DrawArc(cx, cy, r, colour, start, end);
  }

  // Text cells, as ReferenceSurface; CellsShowing knows the texts drawn last.
  void DrawCell(int row, int column, unsigned char code, const GlyphTable& font) {
    fast_.DrawCell(row, column, code, font);
  }
  void DrawCells(int row, int column, std::string_view codes, const GlyphTable& font,
                 std::uint64_t tag = 0) {
    fast_.DrawCells(row, column, codes, font, tag);
  }
  int CellsShowing(int row, int column, std::uint64_t tag) const {
    return fast_.CellsShowing(row, column, tag);
  }
  int TextShowing(int row, int column, std::string_view codes, const GlyphTable& font) const {
    return fast_.TextShowing(row, column, codes, font);
  }
  void InvertCell(int row, int column) { fast_.InvertCell(row, column); }
  void ScrollCellRows(int top, int bottom) { fast_.ScrollCellRows(top, bottom); }

  // Colour index 0..15 of the rounded point, -1 off the screen; recorded under `rule` while a
  // probe log is attached.
  int PixelColour(float x, float y, ProbeTag rule = UntaggedRead) const {
    return fast_.PixelColour(x, y, rule);
  }
  // Attaches a log that the caller owns (nullptr: none, the default). A copy of the screen
  // records into the same log.
  void SetProbeLog(ProbeLog* log) { fast_.SetProbeLog(log); }

  // The pixels, row-major, ScreenWidth * ScreenHeight bytes, each 0..15.
  const std::uint8_t* pixels() const { return fast_.pixels(); }
  std::uint8_t at(int x, int y) const { return fast_.pixels()[y * ScreenWidth + x]; }
  // For a caller that sets pixels itself (restoring a snapshot): what it writes counts until
  // the next call.
  std::uint8_t* writablePixels() { return fast_.writablePixels(); }

  // The text cursor, 1-based, moved by the text services.
  int cursorRow = 1;
  int cursorColumn = 1;

 private:
  // A read first draws a wipe that the layer holds back, so reads change the layer: the pixels
  // they see are always those of every call made.
  mutable FastSurface fast_;
};
static_assert(DrawingSurface<Screen>);

}  // namespace hk
