// Renders the game's own taxi figure (full detail, gear down) into square icons of 32, 64 and
// 128 pixels: indexed PNGs with the standard palette and black as transparent.
// Usage: make_icons OUTDIR
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "game/taxi.hpp"
#include "platform/screen.hpp"

namespace {

constexpr std::uint8_t Transparent = 16;

// Black that the outside can reach becomes transparent; black inside the figure (the letters)
// stays black.
void clearBackground(std::vector<std::uint8_t>& pixels, int size) {
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    std::uint8_t& p = pixels[static_cast<std::size_t>(y) * size + x];
    if (p != 0) return;
    p = Transparent;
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

bool writeIcon(const std::string& path, const std::vector<std::uint8_t>& pixels, int size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The standard colours, then one transparent entry for the background.
  png_color palette[Transparent + 1];
  png_byte alpha[Transparent + 1];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {hk::StandardPalette[i].r, hk::StandardPalette[i].g, hk::StandardPalette[i].b};
    alpha[i] = 255;
  }
  palette[Transparent] = {0, 0, 0};
  alpha[Transparent] = 0;
  png_set_PLTE(png, info, palette, Transparent + 1);
  png_set_tRNS(png, info, alpha, Transparent + 1, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * size));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTDIR\n");
    return 2;
  }
  hk::Screen screen;
  screen.InitScreen();
  hk::GameState g;
  g.detail = 4;
  g.gearDown = 1;
  g.facing = 2;
  g.flameColor = 1;
  g.taxiX = 100;
  g.taxiY = 100;
  hk::drawTaxi(g, screen);
  // The figure spans x -4..24 and y -5..10 around its corner: a 29 x 16 block, centred in 32.
  const int left = 100 - 6, top = 100 - 13;
  for (int scale : {1, 2, 4}) {
    const int size = 32 * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        pixels[static_cast<std::size_t>(y) * size + x] =
            screen.at(left + x / scale, top + y / scale);
    clearBackground(pixels, size);
    const std::string path =
        std::string(argv[1]) + "/holvikiituri-" + std::to_string(size) + ".png";
    if (!writeIcon(path, pixels, size)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
