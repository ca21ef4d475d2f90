#pragma once
// Cutting a line to the screen, a drawing rule of its own: both surfaces clip a line this way,
// and it is inline so that the fast surface's long lines take it without a call.
#include <algorithm>

#include "platform/surface/coordinates.hpp"

namespace hk {

namespace clip_line {

// Region bits of a point off the screen.
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Top = 4;
constexpr int Bottom = 8;

inline int Outcode(float x, float y) {
  int code = 0;
  if (x < 0.0f)
    code |= Left;
  else if (x > static_cast<float>(MaxX))
    code |= Right;
  if (y < 0.0f)
    code |= Top;
  else if (y > static_cast<float>(MaxY))
    code |= Bottom;
  return code;
}

// Each pass of the clipping puts one coordinate exactly on a boundary, so a handful of passes
// settles any line; the bound only guards against rounding going to and fro at a corner.
constexpr int ClipPasses = 16;

}  // namespace clip_line

// Cuts the line between two rounded end points to the screen by the Cohen-Sutherland method in
// single precision: slope and intercept come from the rounded end points, an end point off the
// screen moves onto the boundary it is beyond (left, right, top, bottom in that order) and is
// rounded again. False when nothing of the line is on the screen.
inline bool ClipLine(int& ix1, int& iy1, int& ix2, int& iy2) {
  float x1 = static_cast<float>(ix1), y1 = static_cast<float>(iy1);
  float x2 = static_cast<float>(ix2), y2 = static_cast<float>(iy2);
  const bool vertical = ix1 == ix2;
  float m = 0.0f, b = 0.0f;
  if (!vertical) {
    m = static_cast<float>(iy2 - iy1) / static_cast<float>(ix2 - ix1);
    const float mx = m * x1;
    b = y1 - mx;
  }
  int code1 = clip_line::Outcode(x1, y1);
  int code2 = clip_line::Outcode(x2, y2);
  for (int pass = 0; pass < clip_line::ClipPasses; ++pass) {
    if ((code1 | code2) == 0) {
      ix1 = RoundCoord(x1);
      iy1 = RoundCoord(y1);
      ix2 = RoundCoord(x2);
      iy2 = RoundCoord(y2);
      return true;
    }
    if ((code1 & code2) != 0) return false;
    const bool first = code1 != 0;
    const int code = first ? code1 : code2;
    float& x = first ? x1 : x2;
    float& y = first ? y1 : y2;
    // Each product is rounded to single precision before the sum, as the rule says.
    if (vertical) {
      y = std::clamp(y, 0.0f, static_cast<float>(MaxY));
    } else if (code & clip_line::Left) {
      x = 0.0f;
      const float mx = m * x;
      y = mx + b;
    } else if (code & clip_line::Right) {
      x = static_cast<float>(MaxX);
      const float mx = m * x;
      y = mx + b;
    } else if (code & clip_line::Top) {
      y = 0.0f;
      const float d = y - b;
      x = d / m;
    } else {
      y = static_cast<float>(MaxY);
      const float d = y - b;
      x = d / m;
    }
    (first ? code1 : code2) = clip_line::Outcode(x, y);
  }
  return false;
}

}  // namespace hk
