// Runs the real program for its exit statuses, messages and dump files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/json_reader.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Quote(const std::string& s) {
  std::string q(1, '\'');
  for (char c : s) {
    if (c == '\'') {
      q.append("'\\''");
    } else {
      q.push_back(c);
    }
  }
  q.push_back('\'');
  return q;
}

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("HK_GAME");
#ifdef HK_GAME_PATH
    if (!game || !*game) game = HK_GAME_PATH;
#endif
    ASSERT_TRUE(game && *game) << "set HK_GAME to the program to test";
    game_ = game;
    ASSERT_TRUE(fs::exists(game_)) << game_;
    std::string tmpl = (fs::temp_directory_path() / "hk_cli_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  struct Result {
    int status;
    std::string out, err;
  };

  // Runs the game in the scratch folder with the given arguments.
  Result Run(const std::vector<std::string>& args) {
    std::string cmd = "cd " + Quote(dir_.string()) + " && " + Quote(game_);
    for (const std::string& a : args) {
      cmd.push_back(' ');
      cmd.append(Quote(a));
    }
    cmd += " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir_ / "out.txt"),
             Slurp(dir_ / "err.txt")};
    return r;
  }

  std::string game_;
  fs::path dir_;
};

TEST_F(Cli, HelpAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--dump-state OUT.json"), std::string::npos) << help.out;
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("holvikiituri ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(Cli, BadCommandLinesExitWithTwo) {
  const std::vector<std::string> cases[] = {
      {"--bogus"}, {"--scale", "0"}, {"--headless"}, {"--dump-screen", "x.png"}, {"stray"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
  }
}

TEST_F(Cli, ScriptProblemsExitWithTwoAndSayWhere) {
  Spit(dir_ / "bad.script", "idle 1\n# fine so far\nkey sideways\n");
  const Result bad = Run({"--headless", "--play", "bad.script"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("sideways"), std::string::npos) << bad.err;

  const Result missing = Run({"--headless", "--play", "nowhere.script"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("nowhere.script"), std::string::npos) << missing.err;
}

TEST_F(Cli, HeadlessRunWritesBothDumps) {
  Spit(dir_ / "taxi.top", "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",10\r\n");
  Spit(dir_ / "s.script", "idle 5\n");
  const Result r =
      Run({"--headless", "--play", "s.script", "--dump-screen", "s.png", "--dump-state", "s.json"});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string png = Slurp(dir_ / "s.png");
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) |
           (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 480u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 3);  // indexed colour
  // Walk the chunks to the palette.
  std::uint32_t paletteLength = 0;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = be32(at);
    if (png.substr(at + 4, 4) == "PLTE") {
      paletteLength = length;
      break;
    }
    at += 12 + length;
  }
  EXPECT_EQ(paletteLength, 16u * 3u);

  const test::Json state = test::JsonReader::Parse(Slurp(dir_ / "s.json"));
  ASSERT_EQ(state.kind, test::Json::Object);
  ASSERT_TRUE(state.has("screen"));
  EXPECT_EQ(state.at("screen").kind, test::Json::String);
  ASSERT_TRUE(state.has("highScores"));
  EXPECT_EQ(state.at("highScores").items.size(), 3u);
}

TEST_F(Cli, ErrorReportExitsWithOneAndItsNumber) {
  // No taxi.top in the folder: the program start cannot read the scores.
  Spit(dir_ / "s.script", "idle 5\n");
  const Result r = Run({"--headless", "--play", "s.script", "--dump-state", "s.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("53"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace hk
