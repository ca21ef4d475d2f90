// --dump-frames, run through the real program: every frame it writes must be exactly what a
// headless run of the same script cut after that frame's poll writes, and the probe log of a
// frame must hold the pixels the rules had to read for what happened in it.
#include "inspect/frame_dumps.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/json_reader.hpp"
#include "backend/headless/headless_backend.hpp"
#include "core/colours.hpp"
#include "core/game_state.hpp"
#include "input/script.hpp"
#include "platform/services.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/cp437.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

using test::SourceDir;

std::string Slurp(const fs::path& p) {
  return test::ReadFile(p);
}

using test::GameUnderTest;
using test::ShellQuote;
using test::WriteBytesTo;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The script's lines up to its `polls`-th poll: counts shortened, text cut after as many
// characters, everything after dropped except the comments and clock lines that come before
// the next poll (a clock line applies as soon as the poll before it has been taken).
// `last` gets the script form of that last poll ("idle", "key up", "text m").
std::string CutScript(const std::string& text, int polls, std::string* last = nullptr) {
  std::istringstream in(text);
  std::string out;
  int left = polls;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#' || w[0] == "clock") {
      out += line + "\n";
      continue;
    }
    if (left == 0) break;
    if (w[0] == "text") {
      const std::string chars = line.substr(line.find("text") + 5);
      std::size_t pos = 0;
      std::size_t at = 0;
      while (left > 0 && pos < chars.size()) {
        at = pos;
        DecodeUtf8(chars, pos);
        --left;
      }
      out += "text " + chars.substr(0, pos) + "\n";
      if (last) *last = "text " + chars.substr(at, pos - at);
      continue;
    }
    const int count = std::stoi(w[0] == "idle" ? w[1] : (w.size() > 2 ? w[2] : "1"));
    const int take = std::min(count, left);
    left -= take;
    if (w[0] == "idle") {
      out += "idle " + std::to_string(take) + "\n";
      if (last) *last = "idle";
    } else {
      out += "key " + w[1] + " " + std::to_string(take) + "\n";
      if (last) *last = "key " + w[1];
    }
  }
  return out;
}

class FrameDumps : public testing::Test {
 protected:
  void SetUp() override {
    game_ = GameUnderTest();
    ASSERT_FALSE(game_.empty()) << "set HK_GAME to the program to test";
    std::string tmpl = (fs::temp_directory_path() / "hk_frames_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  struct Result {
    int status;
    std::string err;
  };

  // Runs the game in a fresh folder `name` under the scratch folder, with a copy of the
  // shipped taxi.top.
  Result Run(const std::string& name, const std::vector<std::string>& args) {
    const fs::path at = dir_ / name;
    fs::create_directories(at);
    fs::copy_file(SourceDir() / "data/taxi.top", at / "taxi.top",
                  fs::copy_options::overwrite_existing);
    std::string cmd = "cd " + ShellQuote(at.string()) + " && " + ShellQuote(game_);
    for (const std::string& a : args) {
      cmd.push_back(' ');
      cmd.append(ShellQuote(a));
    }
    cmd += " >/dev/null 2>err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(at / "err.txt")};
  }

  // The frames FIRST..LAST of `script` (a text) written by one --dump-frames run, into
  // frames/ of the scratch folder.
  Result DumpFrames(const std::string& script, const std::string& range) {
    WriteBytesTo(dir_ / "whole.script", script);
    return Run("frames", {"--headless", "--play", (dir_ / "whole.script").string(), "--dump-frames",
                          range, (dir_ / "frames/out").string()});
  }
  fs::path FramePath(int frame, const char* ext) const {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.%s", frame, ext);
    return dir_ / "frames/out" / name;
  }
  test::Json Frame(int frame) const {
    return test::JsonReader::Parse(Slurp(FramePath(frame, "json")));
  }

  std::string game_;
  fs::path dir_;
};

std::string CorpusScript(const char* path) {
  return Slurp(SourceDir() / path);
}

// Level 6 from its password, then hands off: the taxi sinks slowly onto the brown line.
const char* const BrownBounceScript =
    "clock 36000\nkey down 3\nkey space\ntext tukal06\nkey enter\nkey up 3\nkey space\n"
    "key space\nidle 1700\n";

TEST_F(FrameDumps, EachFrameIsTheRunCutAfterItsPoll) {
  struct Case {
    const char* what;
    std::string script;
    int first, last;
  };
  const Case cases[] = {
      // The menus, the password typed into the line editor, the intro and the first frames.
      {"menus and password", CorpusScript("tests/replays/level01.script"), 1, 22},
      // A landing on the pad: the passenger boards at frame 748.
      {"landing", CorpusScript("tests/replays/level01.script"), 744, 750},
      // A crash into the top border at frame 206 goes straight on to the level intro's wait.
      {"crash", CorpusScript("tests/e2e/scripts/flow_game_over.script"), 203, 209},
      // "q" in the settings: the program ends its own way after its sixth poll.
      {"own end", CorpusScript("tests/e2e/scripts/flow_settings_quit.script"), 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "frames");
    const std::string range = std::to_string(c.first) + ".." + std::to_string(c.last);
    const Result r = DumpFrames(c.script, range);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (int n = c.first; n <= c.last; ++n) {
      SCOPED_TRACE("frame " + std::to_string(n));
      std::string lastPoll;
      const std::string cut = dir_ / ("cut" + std::to_string(n));
      WriteBytesTo(dir_ / "cut.script", CutScript(c.script, n, &lastPoll));
      const Result single =
          Run("cut" + std::to_string(n), {"--headless", "--play", (dir_ / "cut.script").string(),
                                          "--dump-screen", "s.png", "--dump-state", "s.json"});
      ASSERT_EQ(single.status, 0) << single.err;

      EXPECT_TRUE(Slurp(FramePath(n, "png")) == Slurp(fs::path(cut) / "s.png"));
      // The frame's state dump is the cut run's, with the frame's own members put last.
      const std::string whole = Slurp(FramePath(n, "json"));
      std::string alone = Slurp(fs::path(cut) / "s.json");
      ASSERT_GT(alone.size(), 3u);
      ASSERT_EQ(alone.substr(alone.size() - 3), "\n}\n");
      alone.resize(alone.size() - 3);
      const std::string own = ",\n  \"frame\": " + std::to_string(n) + ",\n";
      EXPECT_EQ(whole.substr(0, alone.size() + own.size()), alone + own);
      EXPECT_EQ(test::JsonReader::Parse(whole).at("key").text, lastPoll);
    }
  }
}

TEST_F(FrameDumps, RangePastTheEndWritesWhatExists) {
  // Two polls and an end of input in the main menu.
  const std::string script = "idle 2\n";
  Result r = DumpFrames(script, "1..5");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists(FramePath(2, "png")));
  EXPECT_TRUE(fs::exists(FramePath(2, "json")));
  EXPECT_FALSE(fs::exists(FramePath(3, "png")));
  EXPECT_NE(r.err.find("after frame 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("3..5"), std::string::npos) << r.err;

  fs::remove_all(dir_ / "frames");
  r = DumpFrames(script, "4..9");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_empty(dir_ / "frames/out"));
  EXPECT_NE(r.err.find("no frame of 4..9"), std::string::npos) << r.err;
}

TEST_F(FrameDumps, BadRangesAndFoldersAreRefused) {
  WriteBytesTo(dir_ / "s.script", "idle 2\n");
  const std::string script = (dir_ / "s.script").string();
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--headless", "--play", script, "--dump-frames", "0..3", "out"}, 2},
      {{"--headless", "--play", script, "--dump-frames", "5..3", "out"}, 2},
      {{"--headless", "--play", script, "--dump-frames", "3", "out"}, 2},
      {{"--headless", "--play", script, "--dump-frames", "1..3"}, 2},
      {{"--play", script, "--dump-frames", "1..3", "out"}, 2},
      // A folder that cannot be made: a file stands in its way.
      {{"--headless", "--play", script, "--dump-frames", "1..3", "s.script/out"}, 1},
  };
  for (const Case& c : cases) {
    const std::string shown = testing::PrintToString(c.args);
    fs::create_directories(dir_ / "run");
    fs::copy_file(dir_ / "s.script", dir_ / "run/s.script", fs::copy_options::overwrite_existing);
    const Result r = Run("run", c.args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_FALSE(r.err.empty()) << shown;
  }
}

// A frame whose state cannot be written leaves neither of its two files, and is said, also
// when an error report stops the run later: a picture used to be left without its state, and
// the report of a failed save hid the message about the frame.
TEST_F(FrameDumps, AFrameIsWrittenWholeOrNotAtAllAndEveryFailureIsSaid) {
  const struct Case {
    const char* what;
    std::string table;
    bool saveFails;  // the name entry's save meets a folder where its temporary file goes
    int status;
    const char* report;
  } cases[] = {
      {"the run goes on", "", false, 1, nullptr},
      {"a failed save follows", "\"A\",-1,\"B\",-2,\"C\",-3\r\n", true, 1, "Error 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "frames");
    fs::create_directories(dir_ / "frames/out/000002.json");
    if (c.saveFails) fs::create_directories(dir_ / "frames/taxi.top.tmp");
    WriteBytesTo(dir_ / "whole.script", "idle 3\ntext Eka\nkey enter\nidle 3\n");
    std::vector<std::string> args{"--headless",    "--play", (dir_ / "whole.script").string(),
                                  "--dump-frames", "1..3",   (dir_ / "frames/out").string()};
    const fs::path at = dir_ / "frames";
    if (!c.table.empty()) WriteBytesTo(at / "taxi.top", c.table);
    std::string cmd = "cd " + ShellQuote(at.string()) + " && " + ShellQuote(game_);
    for (const std::string& a : args) {
      cmd.push_back(' ');
      cmd.append(ShellQuote(a));
    }
    if (c.table.empty()) fs::copy_file(SourceDir() / "data/taxi.top", at / "taxi.top");
    cmd += " >/dev/null 2>err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    const std::string err = Slurp(at / "err.txt");
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << err;
    EXPECT_NE(err.find("cannot write " + FramePath(2, "json").string() + ": it is a folder"),
              std::string::npos)
        << err;
    if (c.report != nullptr) {
      EXPECT_NE(err.find(c.report), std::string::npos) << err;
    }
    EXPECT_TRUE(fs::exists(FramePath(1, "json")) && fs::exists(FramePath(1, "png")));
    EXPECT_FALSE(fs::exists(FramePath(2, "png")));
    for (const auto& e : fs::directory_iterator(dir_ / "frames/out")) {
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
  }
}

// The count of polls has 64 bits: past 2^32 polls a range at the start is not written again,
// and past 2^31 no message names a negative frame.
TEST(FrameCounter, PollsPastTwoToTheThirtyTwoAreCountedOn) {
  test::ScratchFolder folder;
  WriteBytesTo("taxi.top", test::ShippedScores());
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("idle 10\n", script, error)) << error;
  HeadlessBackend headless(std::move(script));
  FrameDumpBackend frames(headless, FrameRange{1, 3}, "fr");
  fs::create_directory("fr");
  auto services = std::make_unique<Services>(frames);
  GameState g;
  ScreenId running = ScreenId::MainMenu;
  frames.watch(g, *services, running);
  const std::uint64_t start = (std::uint64_t{1} << 32) - 2;
  frames.SetPollsForTesting(start);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(frames.pollInput().kind, InputItem::Idle);
  frames.finish(ScreenId::MainMenu);
  EXPECT_EQ(frames.polls(), start + 6);
  EXPECT_EQ(frames.framesWritten(), 0);
  EXPECT_TRUE(fs::is_empty("fr"));
  EXPECT_EQ(FramePath("fr", start + 6, "json"), "fr/4294967300.json");
  EXPECT_NE(FrameFields(start + 6, InputItem{}, ProbeLog{}).find("\"frame\": 4294967300,"),
            std::string::npos);

  // Half way: a range still to come, and the run ended after frame 2^31 + 1.
  FrameDumpBackend half(headless, FrameRange{1, 3}, "fr");
  half.SetPollsForTesting((std::uint64_t{1} << 31) + 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ReportFrameDumps(half, FrameRange{1, 3}, false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The probe log of one frame, checked against the pixels the rules must read in it.
struct ExpectedProbe {
  const char* rule;
  int x, y, colour;
};

int Int(const test::Json& j) {
  return std::stoi(j.text);
}
float Float(const test::Json& j) {
  return std::strtof(j.text.c_str(), nullptr);
}

TEST_F(FrameDumps, ProbeLogsHoldWhatTheRulesRead) {
  struct Case {
    const char* what;
    std::string script;
    int frame;
    // These probes, in this order, among the frame's (others may stand between them).
    std::vector<ExpectedProbe> probes;
    // What the state must show for it: a field of the frame and of the one before.
    const char* field;
    float before, after;
    // The last of `probes` is the frame's last read (a crash ends the frame's rules).
    bool endsTheFrame = false;
  };
  const Case cases[] = {
      {"level 1 landing: both feet on the pad's green edge",
       CorpusScript("tests/replays/level01.script"),
       748,
       {{"pad-left-foot", 146, 400, Green}, {"pad-right-foot", 166, 400, Green}},
       "passengerAboard",
       0,
       1},
      {"red-wall crash: the roof probe finds the top border",
       CorpusScript("tests/e2e/scripts/flow_game_over.script"),
       206,
       {{"red-left", 298, 45, Black},
        {"red-right", 322, 45, Black},
        {"red-below", 300, 52, Black},
        {"red-above", 300, 40, Red}},
       "taxisLeft",
       5,
       4,
       true},
      {"brown bounce: the body's underside on the brown line, sinking slowly",
       BrownBounceScript,
       1595,
       {{"brown-floor", 310, 230, Brown}},
       "velY",
       0.15770209f,
       -0.15780209f},
      {"cyan wrap: the top edge's middle on the cyan wall in the upper half",
       CorpusScript("tests/replays/level04.script"),
       479,
       // The second test already sees the taxi in the lower half.
       {{"cyan-upper", 80, 149, Cyan}, {"cyan-lower", 80, 350, Black}},
       "taxiY",
       149.10927f,
       350},
      {"level 9: ball A's centre read under the ball",
       CorpusScript("tests/replays/level09.script"),
       300,
       {{"ball-a", 110, 333, LightGrey}},
       "ballAX",
       109,
       110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "frames");
    const Result r =
        DumpFrames(c.script, std::to_string(c.frame - 1) + ".." + std::to_string(c.frame));
    ASSERT_EQ(r.status, 0) << r.err;
    const test::Json before = Frame(c.frame - 1), frame = Frame(c.frame);
    EXPECT_EQ(Float(before.at(c.field)), c.before) << c.field;
    EXPECT_EQ(Float(frame.at(c.field)), c.after) << c.field;

    const std::vector<test::Json>& probes = frame.at("probes").items;
    std::size_t at = 0;
    for (const ExpectedProbe& e : c.probes) {
      while (at < probes.size() && probes[at].at("rule").text != e.rule) ++at;
      ASSERT_LT(at, probes.size()) << "no " << e.rule << " in order";
      EXPECT_EQ(Int(probes[at].at("x")), e.x) << e.rule;
      EXPECT_EQ(Int(probes[at].at("y")), e.y) << e.rule;
      EXPECT_EQ(Int(probes[at].at("colour")), e.colour) << e.rule;
      ++at;
    }
    if (c.endsTheFrame) {
      EXPECT_EQ(at, probes.size());
    }
    EXPECT_EQ(Int(frame.at("probesDropped")), 0);
  }
}

TEST_F(FrameDumps, ALandingFrameReadsEveryTaxiProbeAtItsOffset) {
  // In a frame of flight the rules read, in this order, these points beside the taxi's top
  // left corner, then the pad's two corners, then the brown and cyan points and the passenger.
  struct Offset {
    const char* rule;
    float dx, dy;
  };
  const Offset offsets[] = {
      {"red-left", -2, 0},        {"red-right", 22, 0},       {"red-below", 0, 7},
      {"red-above", 0, -5},       {"red-under-gear", 0, 10},  {"pad-left-foot", 0, 10},
      {"pad-right-foot", 20, 10}, {"pad-too-fast", 0, 5},     {"pad-gear-up", 0, 5},
      {"pad-corner-left", 0, 0},  {"pad-corner-right", 0, 0}, {"brown-floor", 10, 5},
      {"brown-roof", 10, -5},     {"cyan-upper", 10, 0},      {"cyan-lower", 10, 0},
  };
  ASSERT_EQ(DumpFrames(CorpusScript("tests/replays/level01.script"), "748..748").status, 0);
  const test::Json frame = Frame(748);
  // The landing stops the taxi where it stands, so the frame's position is where it probed.
  const float x = Float(frame.at("taxiX")), y = Float(frame.at("taxiY"));
  const std::vector<test::Json>& probes = frame.at("probes").items;
  ASSERT_EQ(probes.size(), std::size(offsets) + 1);  // and the passenger's head last
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    const Offset& o = offsets[i];
    SCOPED_TRACE(o.rule);
    EXPECT_EQ(probes[i].at("rule").text, o.rule);
    const bool corner = std::string(o.rule).rfind("pad-corner", 0) == 0;
    const int ex = corner ? (o.rule[11] == 'l' ? 101 : 199) : RoundCoord(x + o.dx);
    const int ey = corner ? 401 : RoundCoord(y + o.dy);
    EXPECT_EQ(Int(probes[i].at("x")), ex);
    EXPECT_EQ(Int(probes[i].at("y")), ey);
  }
  EXPECT_EQ(probes.back().at("rule").text, "passenger-head");
  // The frame before read nothing green under the feet yet.
  ASSERT_EQ(DumpFrames(CorpusScript("tests/replays/level01.script"), "747..747").status, 0);
  const test::Json before = Frame(747);
  for (const test::Json& p : before.at("probes").items) {
    if (p.at("rule").text.rfind("pad-", 0) == 0 &&
        p.at("rule").text.find("foot") != std::string::npos) {
      EXPECT_NE(Int(p.at("colour")), Green) << p.at("rule").text;
    }
  }
}

}  // namespace
}  // namespace hk
