#pragma once
// The speed layer of the surface: the drawing calls of ReferenceSurface, with exactly its pixels
// at every read, drawn faster. Between two presents a caller typically draws the same texts,
// boxes and lines again although only a few dozen pixels change, and moves a few lines and arcs
// by wiping them where they were and drawing them a little further on. So this layer
// - keeps notes of what the surface holds (surface_notes.hpp, cell_notes.hpp) and leaves out
//   the pixels that it knows to have their colour already, and texts that still show
//   (print_memos.hpp);
// - keeps the offsets of the last few long slanted lines (recent_lines.hpp) and the quarter
//   circle of the last arc radius (arc_table.hpp);
// - holds back the wipe of a long slanted line or of an arc, drawn again where it was drawn
//   last, until the next call, and when that draws the line or the arc at its new place, does
//   the two in one pass;
// - sets its pixels with the kernels of pixel_runs.hpp, and leaves what it does not speed up
//   (clipped circles, arcs of circles larger than the screen) to the reference's own rules.
// Each read first draws a wipe held back, so its calls that read are not const: Screen, the face
// that callers see, keeps this layer mutable.
#include <cstdint>
#include <string_view>

#include "platform/surface/arc_table.hpp"
#include "platform/surface/coordinates.hpp"
#include "platform/surface/print_memos.hpp"
#include "platform/surface/probe_log.hpp"
#include "platform/surface/recent_lines.hpp"
#include "platform/surface/reference_surface.hpp"
#include "platform/surface/surface_notes.hpp"

namespace hk {

class FastSurface {
 public:
  void InitScreen();
  void ClearScreen();
  void SetTextColour(int colour) { plain_.SetTextColour(colour); }
  int CurrentColour() const { return plain_.CurrentColour(); }

  void DrawLine(float x1, float y1, float x2, float y2, int colour);
  void DrawBox(float x1, float y1, float x2, float y2, int colour);
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void DrawCircle(float cx, float cy, float r, int colour);
  void DrawArc(float cx, float cy, float r, int colour, float start, float end);

  void DrawCell(int row, int column, unsigned char code, const GlyphTable& font);
  void DrawCells(int row, int column, std::string_view codes, const GlyphTable& font,
                 std::uint64_t tag) {
    settle();
    if (PrintMemo* memo = memoShowing(row, column, codes, font)) {
      if (tag != 0) memo->tag = tag;
      return;
    }
    paintCells(row, column, codes, font, tag);
  }
  // Answered from the memo of the text drawn last at the place.
  int CellsShowing(int row, int column, std::uint64_t tag) {
    settle();
    if (tag == 0 || row < 1 || row > TextRows || column < 1 || column > TextColumns) return 0;
    PrintMemo& memo = memos_.at(CellNotes::Cell(row - 1, column - 1));
    return memo.tag == tag && memoStillShows(memo, row, column) ? memo.length : 0;
  }
  // The length of a text that a print at (row, column) would leave as it is: the text drawn
  // last there, still showing in the current colour, on one row and ending before its last
  // column (where a print moves the cursor only along the row); 0 otherwise.
  int TextShowing(int row, int column, std::string_view codes, const GlyphTable& font) {
    settle();
    const int n = static_cast<int>(codes.size());
    return column + n < TextColumns && memoShowing(row, column, codes, font) != nullptr ? n : 0;
  }
  void InvertCell(int row, int column);
  void ScrollCellRows(int top, int bottom);

  int PixelColour(float x, float y, ProbeTag rule) {
    settle();
    return plain_.PixelColour(x, y, rule);
  }
  void SetProbeLog(ProbeLog* log) { plain_.SetProbeLog(log); }
  const std::uint8_t* pixels() {
    settle();
    return plain_.pixels();
  }
  // Every note is dropped: what the caller writes counts until the next call.
  std::uint8_t* writablePixels();

 private:
  // A wipe held back is drawn before anything else reads or writes the pixels.
  enum class Held : std::uint8_t { Nothing, Line, Arc };
  void settle() {
    if (held_ != Held::Nothing) [[unlikely]]
      drawHeld();
  }
  void drawHeld();
  std::uint8_t* surface() { return plain_.writablePixels(); }

  // Lines (fast_lines.cpp).
  void lineBetween(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void shortLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void longLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  bool redrawnFromNotes(SurfaceNotes::StandingLine& line);
  void redrawStanding(SurfaceNotes::StandingLine& line);
  void drawKept(const LongSlant& line, RecentLines::Line& kept, std::uint8_t colour);
  bool moveHeldLineTo(int x1, int y1, int x2, int y2, std::uint8_t colour);

  // Arcs and circles.
  struct ArcPlace {  // rounded centre and radius, the direction codes of the ends
    int x0, y0, radius, startCode, endCode;
    bool operator==(const ArcPlace&) const = default;
  };
  void drawArc(const ArcPlace& arc, std::uint8_t colour);
  void wroteCircle(int x0, int y0, int radius, std::uint8_t colour);

  // Text cells (fast_cells.cpp).
  // Whether the memo of the text drawn at (row, column), both on the grid, still shows in the
  // current colour: while the era of its row stands, or, after something wrote over the row,
  // while each of its cells still has its note (and then it takes on the row's era).
  bool memoStillShows(PrintMemo& memo, int row, int column) {
    const int cell = CellNotes::Cell(row - 1, column - 1);
    const int colour = CurrentColour();
    if (memo.cell != cell || memo.colour != colour) return false;
    const std::uint32_t era = notes_.cells().rowEra(row - 1);
    return memo.era == era || memoShowsAgain(memo, era);
  }
  // After a write elsewhere on the memo's row: whether each of its cells still has its note
  // (then the memo takes on the row's era). Apart, so that the common case stays small.
  bool memoShowsAgain(PrintMemo& memo, std::uint32_t era);
  // The memo of the text last drawn at a place on the grid, when it still shows these codes.
  PrintMemo* memoShowing(int row, int column, std::string_view codes, const GlyphTable& font) {
    const int n = static_cast<int>(codes.size());
    if (&font != font_ || row < 1 || row > TextRows || column < 1 || column + n - 1 > TextColumns)
      return nullptr;
    PrintMemo& memo = memos_.at(CellNotes::Cell(row - 1, column - 1));
    return memo.holds(codes) && memoStillShows(memo, row, column) ? &memo : nullptr;
  }
  void paintCells(int row, int column, std::string_view codes, const GlyphTable& font,
                  std::uint64_t tag);
  void paintCell(int cell, unsigned char code, std::uint8_t colour, const GlyphTable& font);
  void useFont(const GlyphTable& font);

  // The pixels (first, so that the rows lie as aligned as the surface itself), the colour and
  // the probe log. Its text cursor is not used: the text services move the Screen's.
  ReferenceSurface plain_;
  Held held_ = Held::Nothing;
  SurfaceNotes notes_;
  RecentLines recent_;
  LongSlant heldLine_{};
  ArcTable arcs_;
  ArcPlace lastArc_{};  // the arc drawn last, in any colour
  ArcPlace heldArc_{};
  std::uint8_t heldColour_ = 0;
  PrintMemos memos_;
  const GlyphTable* font_ = nullptr;  // the font that the cell notes are of
};

}  // namespace hk
