/*
 * Checks the two dumps, a screen as a PNG picture and a game state as JSON text, by making them
 * and reading them back. Pictures go through a writer to a temporary file, and libpng then gives
 * back their size, palette and raw pixels for comparison with the screen. State texts are mostly
 * parsed straight from the string StateJson returns, while WriteStateJson is tested for what it
 * does to files. The tests share no state: each builds its own Screen or GameState, and one that
 * writes a file takes a fresh name from TempPath and removes it itself.
 */
#include "inspect/dumps.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/json_reader.hpp"
#include "core/game_state.hpp"
#include "inspect/stored_png.hpp"

namespace hk {
namespace {

// mkstemp creates a file to claim a unique name, and that file is removed again, so nothing exists
// at the returned path. The caller may therefore make a file or, with an empty suffix, a folder
// there, and has to delete it afterwards.
std::string TempPath(const char* suffix) {
  std::string path = testing::TempDir() + "hk_dump_XXXXXX";
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  close(fd);
  std::remove(path.c_str());
  return path + suffix;
}

// A picture as the file holds it: pixels are palette indices, one byte each, row after row without
// padding, so pixel (x, y) is at y * width + x.
struct Png {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// Reads the file with libpng as it is stored, without any transformation.
bool ReadPng(const std::string& path, Png& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failure in any of the read calls
  // below ends here, where the reader and the file are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  int interlace, compression, filter;
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, &interlace,
               &compression, &filter);
  png_colorp palette = nullptr;
  int entries = 0;
  // The palette pointer leads into memory owned by the info struct, so the entries are copied
  // before that struct is destroyed.
  if (png_get_PLTE(png, info, &palette, &entries)) out.palette.assign(palette, palette + entries);
  out.pixels.resize(std::size_t(out.width) * out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) {
    png_read_row(png, out.pixels.data() + y * out.width, nullptr);
  }
  // Reads on to the closing chunk, so a file damaged or cut short after its last row is refused
  // too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

// Both writers of the screen dump: the compressed one and the stored one of builds without a
// PNG library must give the same picture.
bool WriteStored(const Screen& screen, const std::string& path) {
  const std::vector<std::uint8_t> bytes = StoredPng(screen);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition, so the file is closed even after a short write. Its
  // result counts because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && written;
}
struct PngWriter {
  const char* name;
  bool (*write)(const Screen&, const std::string&);
};
bool WriteCompressed(const Screen& screen, const std::string& path) {
  return WriteScreenPng(screen, path);
}
const PngWriter PngWriters[] = {{"compressed", WriteCompressed}, {"stored", WriteStored}};

TEST(ScreenPng, StoresEveryColourIndexWithTheStandardPalette) {
  Screen screen;
  // Every colour in a pattern that varies along both axes, so a row or column mix-up shows.
  for (int y = 0; y < ScreenHeight; ++y) {
    // The colour moves on by one every three columns and every row: (0, 0) gets 0, (3, 0) gets 1,
    // and (50, 2) gets (16 + 2) % 16 = 2. All 16 colours appear within 48 columns.
    for (int x = 0; x < ScreenWidth; ++x)
      screen.writablePixels()[y * ScreenWidth + x] = (x / 3 + y) % 16;
  }
  for (const PngWriter& writer : PngWriters) {
    SCOPED_TRACE(writer.name);
    const std::string path = TempPath(".png");
    ASSERT_TRUE(writer.write(screen, path));
    Png png;
    ASSERT_TRUE(ReadPng(path, png));
    // Deleted before the contents are checked, so an ASSERT that stops the test below leaves no
    // file behind.
    std::remove(path.c_str());

    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(png.palette[i].red, StandardPalette[i].r) << i;
      EXPECT_EQ(png.palette[i].green, StandardPalette[i].g) << i;
      EXPECT_EQ(png.palette[i].blue, StandardPalette[i].b) << i;
    }
    // The size must match first, because std::equal takes its length from the PNG's pixels alone
    // and would read past the screen if there were more of them.
    ASSERT_EQ(png.pixels.size(), std::size_t(ScreenWidth * ScreenHeight));
    EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), screen.pixels()));
  }
}

TEST(ScreenPng, FailsOnAnUnwritablePath) {
  Screen screen;
  EXPECT_FALSE(WriteScreenPng(screen, "/nonexistent-folder/x.png"));
}

// A dump that fails removes only what it made itself: a link to a device whose writes fail
// stays, the device too, and no temporary file is left; a dump that goes through replaces the
// old file at once and keeps its permissions.
TEST(Dumps, AFailureRemovesOnlyWhatTheDumpMade) {
  const std::filesystem::path dir = TempPath("");
  std::filesystem::create_directory(dir);
  const std::filesystem::path link = dir / "full.png";
  // On Linux, /dev/full can be opened for writing, but writes to it fail as on a full disk.
  std::filesystem::create_symlink("/dev/full", link);
  // A picture of noise, so that the PNG outgrows any write buffer and its writes fail at once.
  Screen screen;
  std::uint32_t noise = 1;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    // The product wraps at 32 bits, and the top four bits give a colour from 0 to 15. The first
    // step makes 1015568748, which shifted by 28 is 3.
    noise = noise * 1664525u + 1013904223u;
    screen.writablePixels()[i] = static_cast<std::uint8_t>(noise >> 28);
  }
  GameState g;
  EXPECT_FALSE(WriteScreenPng(screen, link.string()));
  EXPECT_FALSE(WriteStateJson(g, ScreenId::MainMenu, link.string()));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  const std::filesystem::path json = dir / "s.json";
  { std::ofstream(json) << "old"; }
  // These differ from the 0644 a new file gets under the common umask of 022, so a replacement
  // that lost the old permissions would show.
  std::filesystem::permissions(json, std::filesystem::perms(0640));
  EXPECT_TRUE(WriteStateJson(g, ScreenId::MainMenu, json.string()));
  EXPECT_EQ(std::filesystem::status(json).permissions(), std::filesystem::perms(0640));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"full.png", "s.json"}));
  std::filesystem::remove_all(dir);
}

// Every float field must read back, as single precision, to the very same bits.
TEST(StateJson, FloatsReadBackExactly) {
  const float values[] = {
      0.0f,
      -0.0f,
      1.0f,
      20.0f,
      -3.0f,
      0.1f,
      19.5f,
      1.0f / 3.0f,
      0.2f + 0.1f,
      123456.789f,
      16777216.0f,
      16777218.0f,
      1e10f,
      -7.5e-8f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::nextafter(1.0f, 2.0f),
      std::nextafter(100.0f, 0.0f),
  };
  constexpr std::size_t n = sizeof values / sizeof values[0];
  GameState g;
  std::vector<std::pair<const char*, float>> set;
  std::size_t i = 0;
// Runs for each float field in the list: it stores the next value, starting over after the
// twentieth, and keeps the field's name as the JSON key to look up.
#define HK_SET(name)        \
  g.name = values[i++ % n]; \
  set.push_back({#name, g.name});
  HK_GAME_STATE_FLOATS(HK_SET)
#undef HK_SET

  const test::Json json = test::JsonReader::Parse(StateJson(g, ScreenId::MainMenu));
  for (auto [name, value] : set) {
    ASSERT_TRUE(json.has(name)) << name;
    const test::Json& field = json.at(name);
    ASSERT_EQ(field.kind, test::Json::Number) << name;
    const float back = std::strtof(field.text.c_str(), nullptr);
    // The bits are compared because == takes -0.0 and 0.0 as equal, and a lost sign would pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
        << name << " printed as " << field.text;
  }
  // Whole numbers of moderate size are written plainly.
  g.money = 12345678.0f;
  g.level = 25.0f;
  const test::Json plain = test::JsonReader::Parse(StateJson(g, ScreenId::MainMenu));
  // 12345678 is below 2^24 = 16777216, so a float holds it exactly and each digit can be expected
  // back.
  EXPECT_EQ(plain.at("money").text, "12345678");
  EXPECT_EQ(plain.at("level").text, "25");
}

TEST(StateJson, NonFiniteNumbersStayValidJson) {
  GameState g;
  g.velX = std::numeric_limits<float>::infinity();
  g.velY = std::numeric_limits<float>::quiet_NaN();
  const test::Json json = test::JsonReader::Parse(StateJson(g, ScreenId::MainMenu));
  // JSON has no notation for infinity or NaN, so such a field is written as null and its key
  // stays.
  EXPECT_EQ(json.at("velX").kind, test::Json::Null);
  EXPECT_EQ(json.at("velY").kind, test::Json::Null);
}

TEST(StateJson, TextsScoresAndScreen) {
  GameState g;
  // The game's texts are in code page 437, where byte 0x84 is ä and 0x94 is ö. The JSON is UTF-8,
  // so these come back as C3 A4 and C3 B6.
  g.password.assign("ker\x84ys");
  g.highScores.entries[0].name.assign("Sy\x94ksy \"Q\" \\");
  g.highScores.entries[0].score = 60;
  // The length is given because the text contains a zero byte, at which a plain literal would end:
  // 13 bytes, counting the tab, the zero and the bell.
  g.highScores.entries[1].name.assign(std::string_view("tab\tnul\0bell\x07", 13));
  g.highScores.entries[1].score = 25.5f;
  g.highScores.entries[2].name.clear();
  g.highScores.entries[2].score = -1;

  const std::string text = StateJson(g, ScreenId::PlayResume);
  const test::Json json = test::JsonReader::Parse(text);
  EXPECT_EQ(json.at("password").text, "ker\xC3\xA4ys");
  const test::Json& scores = json.at("highScores");
  ASSERT_EQ(scores.kind, test::Json::Array);
  ASSERT_EQ(scores.items.size(), 3u);
  const std::pair<std::string, std::string> expected[] = {
      {"Sy\xC3\xB6ksy \"Q\" \\", "60"},
      {std::string("tab\tnul\0bell\x07", 13), "25.5"},
      {"", "-1"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scores.items[i].at("name").text, expected[i].first) << i;
    EXPECT_EQ(scores.items[i].at("score").text, expected[i].second) << i;
  }
  EXPECT_EQ(json.at("screen").text, "play");
  // The fields come in the order of the record, the texts after them.
  ASSERT_GE(json.order.size(), 4u);
  EXPECT_EQ(json.order.front(), "taxiX");
  // Third from the end, which leaves room for exactly one member between the password and the
  // screen.
  EXPECT_EQ(json.order[json.order.size() - 3], "password");
  EXPECT_EQ(json.order.back(), "screen");
}

// The names are not unique: LevelStart and Crash both give levelIntro, and both play ids give
// play, so an id cannot be recovered from a dump.
TEST(StateJson, ScreenNamesOfTheRoutines) {
  const std::pair<ScreenId, const char*> cases[] = {
      {ScreenId::ProgramStart, "programStart"},
      {ScreenId::CheckHighScores, "checkHighScores"},
      {ScreenId::PreMenuReset, "preMenuReset"},
      {ScreenId::MainMenu, "runMainMenu"},
      {ScreenId::Settings, "runSettingsScreen"},
      {ScreenId::Story, "runStoryScreen"},
      {ScreenId::PasswordEntry, "runPasswordScreen"},
      {ScreenId::LevelStart, "levelIntro"},
      {ScreenId::Crash, "levelIntro"},
      {ScreenId::PlayNewLevel, "play"},
      {ScreenId::PlayResume, "play"},
      {ScreenId::GameOver, "showGameOver"},
      {ScreenId::Completion, "showCompletion"},
      {ScreenId::EndProgram, "endProgram"},
      {ScreenId::Stopped, "stopped"},
  };
  GameState g;
  for (auto [id, name] : cases) {
    EXPECT_EQ(test::JsonReader::Parse(StateJson(g, id)).at("screen").text, name);
  }
}

TEST(StateJson, WritesTheFile) {
  GameState g;
  g.level = 3;
  const std::string path = TempPath(".json");
  ASSERT_TRUE(WriteStateJson(g, ScreenId::MainMenu, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  std::remove(path.c_str());
  // The file must hold the returned text byte for byte, with nothing added before or after it.
  EXPECT_EQ(text, StateJson(g, ScreenId::MainMenu));
  EXPECT_FALSE(WriteStateJson(g, ScreenId::MainMenu, "/nonexistent-folder/x.json"));
}

}  // namespace
}  // namespace hk
