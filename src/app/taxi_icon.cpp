#include "app/taxi_icon.hpp"

#include <memory>

#include "core/game_state.hpp"
#include "game/taxi.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

namespace {

// Black that the outside can reach becomes transparent; black inside the figure (the letters)
// stays black.
void ClearBackground(std::vector<std::uint8_t>& pixels, int size) {
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    std::uint8_t& p = pixels[static_cast<std::size_t>(y) * size + x];
    if (p != 0) return;
    p = IconTransparent;
    stack.push_back(y * size + x);
  };
  for (int i = 0; i < size; ++i) {
    visit(i, 0), visit(i, size - 1), visit(0, i), visit(size - 1, i);
  }
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const int x = at % size, y = at / size;
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
}

}  // namespace

std::vector<std::uint8_t> TaxiIcon(int scale) {
  // The surface is large; keep it off the stack.
  auto screen = std::make_unique<Screen>();
  screen->InitScreen();
  GameState g;
  g.detail = 4;
  g.gearDown = 1;
  g.facing = 2;
  g.flameColor = 1;
  g.taxiX = 100;
  g.taxiY = 100;
  drawTaxi(g, *screen);
  // The figure spans x -4..24 and y -5..10 around its corner: a 29 x 16 block, centred in 32.
  const int left = 100 - 6, top = 100 - 13;
  const int size = IconBaseSize * scale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      pixels[static_cast<std::size_t>(y) * size + x] =
          screen->at(left + x / scale, top + y / scale);
    }
  }
  ClearBackground(pixels, size);
  return pixels;
}

}  // namespace hk
