#pragma once
// The drawing calls that a surface offers: ReferenceSurface, which states the rules, and Screen,
// which the game draws on and which gives the same pixels faster. The text services work on
// either.
#include <concepts>
#include <cstdint>
#include <string_view>

#include "platform/surface/coordinates.hpp"
#include "platform/surface/probe_log.hpp"

namespace hk {

template <typename S>
concept DrawingSurface = requires(S& s, const S& view, float f, int i, unsigned char code,
                                  std::string_view codes, const GlyphTable& font, std::uint64_t tag,
                                  ProbeLog* log) {
  s.InitScreen();
  s.ClearScreen();
  s.SetTextColour(i);
  { view.CurrentColour() } -> std::same_as<int>;
  s.DrawLine(f, f, f, f);
  s.DrawLine(f, f, f, f, i);
  s.DrawBox(f, f, f, f);
  s.DrawBox(f, f, f, f, i);
  s.FillBox(f, f, f, f);
  s.FillBox(f, f, f, f, i);
  s.DrawCircle(f, f, f);
  s.DrawCircle(f, f, f, i);
  s.DrawArc(f, f, f, i, f, f);
  s.DrawCell(i, i, code, font);
  s.DrawCells(i, i, codes, font, tag);
  { view.CellsShowing(i, i, tag) } -> std::same_as<int>;
  { view.TextShowing(i, i, codes, font) } -> std::same_as<int>;
  s.InvertCell(i, i);
  s.ScrollCellRows(i, i);
  { view.PixelColour(f, f, UntaggedRead) } -> std::same_as<int>;
  s.SetProbeLog(log);
  { view.pixels() } -> std::same_as<const std::uint8_t*>;
  { view.at(i, i) } -> std::same_as<std::uint8_t>;
  { s.writablePixels() } -> std::same_as<std::uint8_t*>;
  { s.cursorRow } -> std::same_as<int&>;
  { s.cursorColumn } -> std::same_as<int&>;
};

}  // namespace hk
