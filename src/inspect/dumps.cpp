// The screen and state dumps of a headless run.
#include "inspect/dumps.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if HK_HAVE_LIBPNG
#include <png.h>
#endif

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/screen_id.hpp"
#include "inspect/screen_names.hpp"
#include "inspect/stored_png.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/float_text.hpp"

namespace hk {

namespace {

// A dump being written: into a temporary file beside the target that is renamed over it once
// complete, so that a failed dump leaves the target as it was. A link is followed and its
// target replaced in its own folder. A target that is a device or a pipe (/dev/stdout) is
// written directly and never removed. A failure removes only the temporary file.
class DumpFile {
 public:
  explicit DumpFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      if (fs::is_directory(status)) return;
      // Without waiting for a reader; a pipe that nobody reads is a failure.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      adopt(fd);
      return;
    }
    target_ =
        fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec).string() : path;
    if (ec || target_.empty()) target_ = path;
    temp_ = target_ + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp_.data());
    if (fd < 0) {
      temp_.clear();
      return;
    }
    // The permissions a new file gets, or those of the file it replaces.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) mode = old.st_mode & 07777;
    ::fchmod(fd, mode);
    adopt(fd);
  }
  ~DumpFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;

  std::FILE* file() const { return file_; }

  // Puts the dump in place; false when it could not be written.
  bool commit() {
    if (file_ == nullptr) return false;
    std::FILE* f = file_;
    file_ = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    ok = std::fclose(f) == 0 && ok;
    if (ok && !temp_.empty()) {
      ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
      if (ok) temp_.clear();
    }
    return ok;
  }

 private:
  void adopt(int fd) {
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) ::close(fd);
  }

  std::FILE* file_ = nullptr;
  std::string target_, temp_;
};

}  // namespace

bool WriteScreenPng(const Screen& screen, const std::string& path) {
  DumpFile dump(path);
  std::FILE* f = dump.file();
#if !HK_HAVE_LIBPNG
  // No PNG library (the Emscripten builds): the same picture, uncompressed.
  if (!f) return false;
  const std::vector<std::uint8_t> bytes = StoredPng(screen);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
  return dump.commit();
#else
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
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
  return dump.commit();
#endif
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

void AppendJsonNumber(std::string& out, float v) {
  AppendFloat(out, v);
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
                    std::string_view moreFields) {
  return WriteDumpText(path, StateJson(g, waiting, moreFields));
}

bool WriteDumpText(const std::string& path, std::string_view text) {
  DumpFile dump(path);
  if (dump.file() == nullptr) return false;
  if (std::fwrite(text.data(), 1, text.size(), dump.file()) != text.size()) return false;
  return dump.commit();
}

}  // namespace hk
