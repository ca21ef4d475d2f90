// The screen and state dumps of a headless run.
#include "app/dumps.hpp"

#include <png.h>

#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>

#include "app/screen_names.hpp"
#include "core/screen_id.hpp"
#include "platform/cp437.hpp"

namespace hk {

bool WriteScreenPng(const Screen& screen, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {StandardPalette[i].r, StandardPalette[i].g, StandardPalette[i].b};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < ScreenHeight; ++y) {
    png_write_row(png, screen.pixels() + y * ScreenWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

namespace {

// Shortest text that reads back to the same single-precision value.
void AppendFloat(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinities or NaN
    return;
  }
  char buf[64];
  // Whole numbers below 2^24 are printed in full rather than with an exponent.
  const bool whole = v == std::trunc(v) && std::fabs(v) < 16777216.0f;
  const std::to_chars_result r =
      whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
            : std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A code page 437 text as a JSON string of UTF-8.
void AppendString(std::string& out, std::string_view cp437) {
  out += '"';
  for (char ch : Cp437ToUtf8(cp437)) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

std::string StateJson(const GameState& g, ScreenId waiting) {
  std::string out = "{\n";
#define HK_DUMP_FIELD(name)   \
  out += "  \"" #name "\": "; \
  AppendFloat(out, g.name);   \
  out += ",\n";
  HK_GAME_STATE_FLOATS(HK_DUMP_FIELD)
#undef HK_DUMP_FIELD
  out += "  \"password\": ";
  AppendString(out, g.password.view());
  out += ",\n  \"highScores\": [";
  for (std::size_t i = 0; i < g.highScores.entries.size(); ++i) {
    const HighScoreEntry& e = g.highScores.entries[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"name\": ";
    AppendString(out, e.name.view());
    out += ", \"score\": ";
    AppendFloat(out, e.score);
    out += "}";
  }
  out += "\n  ],\n  \"screen\": ";
  const char* routine = ScreenRoutineName(waiting);
  AppendString(out, routine ? routine : "");
  out += "\n}\n";
  return out;
}

bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << StateJson(g, waiting);
  f.close();
  return static_cast<bool>(f);
}

}  // namespace hk
