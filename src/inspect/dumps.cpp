// The screen and state dumps of a headless run.
#include "inspect/dumps.hpp"

#if HK_HAVE_LIBPNG
#include <png.h>
#endif

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_id.hpp"
#include "inspect/screen_names.hpp"
#include "inspect/stored_png.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/float_text.hpp"

namespace hk {

#if HK_HAVE_LIBPNG
namespace {

// libpng's writes go into the output; a failed one ends the picture (without libpng's own
// message on stderr: the dump's failure is reported once, with its reason).
void PngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (!out->Write(std::string_view(reinterpret_cast<const char*>(data), size))) {
    png_error(png, "write failed");
  }
}
void PngFlush(png_structp) {}
[[noreturn]] void PngFailed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

}  // namespace
#endif

bool PutScreenPng(const Screen& screen, OutputFile& out) {
#if !HK_HAVE_LIBPNG
  // No PNG library (the Emscripten builds): the same picture, uncompressed.
  const std::vector<std::uint8_t> bytes = StoredPng(screen);
  return out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
#else
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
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
  return true;
#endif
}

namespace {

// The reason of a failed output, for the caller that asks for it.
bool Failed(const OutputFile& out, std::string* why) {
  if (why != nullptr) *why = out.error().empty() ? "the picture could not be made" : out.error();
  return false;
}

}  // namespace

bool WriteScreenPng(const Screen& screen, const std::string& path, std::string* why) {
  OutputFile out;
  if (!out.Open(path) || !PutScreenPng(screen, out) || !out.Commit()) return Failed(out, why);
  return true;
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
  const char* end =
      WriteFloat(buf, buf + sizeof buf, v, whole ? FloatForm::Fixed : FloatForm::Shortest);
  out.append(buf, static_cast<std::size_t>(end - buf));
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

void AppendJsonString(std::string& out, std::string_view cp437) {
  AppendString(out, cp437);
}

std::string StateJson(const GameState& g, ScreenId waiting, std::string_view moreFields) {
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
  if (!moreFields.empty()) {
    out += ",\n";
    out += moreFields;
  }
  out += "\n}\n";
  return out;
}

bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path,
                    std::string_view moreFields, std::string* why) {
  OutputFile out;
  if (!out.Open(path) || !out.Write(StateJson(g, waiting, moreFields)) || !out.Commit()) {
    return Failed(out, why);
  }
  return true;
}

}  // namespace hk
