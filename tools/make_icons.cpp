// Writes the game's icon (its own taxi figure, full detail, gear down) as indexed PNGs with the
// standard palette: for the package, squares of 32, 64 and 128 pixels with black as
// transparent; for the installable web page, squares of 192 and 512 pixels on the game's black,
// since a launcher shows an app's icon as it is and a yellow taxi on a light launcher is hard
// to see.
// Usage: make_icons OUTDIR
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/taxi_icon.hpp"
#include "platform/surface/screen.hpp"

namespace {

constexpr std::uint8_t Transparent = hk::IconTransparent;

enum class Background : std::uint8_t { Transparent, Black };

bool writeIcon(const std::string& path, std::vector<std::uint8_t> pixels, int size,
               Background background) {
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
  // The standard colours, then (for a transparent background) one transparent entry.
  png_color palette[Transparent + 1];
  png_byte alpha[Transparent + 1];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {hk::StandardPalette[i].r, hk::StandardPalette[i].g, hk::StandardPalette[i].b};
    alpha[i] = 255;
  }
  if (background == Background::Transparent) {
    palette[Transparent] = {0, 0, 0};
    alpha[Transparent] = 0;
    png_set_PLTE(png, info, palette, Transparent + 1);
    png_set_tRNS(png, info, alpha, Transparent + 1, nullptr);
  } else {
    for (std::uint8_t& p : pixels) {
      if (p == Transparent) p = 0;
    }
    png_set_PLTE(png, info, palette, 16);
  }
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * size));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

struct IconFile {
  int scale;
  Background background;
  const char* prefix;
};

constexpr IconFile IconFiles[] = {
    {1, Background::Transparent, "holvikiituri-"}, {2, Background::Transparent, "holvikiituri-"},
    {4, Background::Transparent, "holvikiituri-"}, {6, Background::Black, "holvikiituri-app-"},
    {16, Background::Black, "holvikiituri-app-"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons OUTDIR\n");
    return 2;
  }
  for (const IconFile& icon : IconFiles) {
    const int size = hk::IconBaseSize * icon.scale;
    const std::string path =
        std::string(argv[1]) + "/" + icon.prefix + std::to_string(size) + ".png";
    if (!writeIcon(path, hk::TaxiIcon(icon.scale), size, icon.background)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
