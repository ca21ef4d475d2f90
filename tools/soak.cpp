// Soak run: the whole program, headless and in-process, for ten million frames of play (or the
// number given), with keys drawn from a seeded random player. It flies levels chosen through the
// password screen, crashes, runs out of taxis, types names at the high-score check and goes back
// to the menu, again and again, in one run of the program. The resident size is read from
// /proc/self/status before the run, after a warm-up and at the end; the run fails when it grows
// by 1 MB or more after the warm-up, or when the program ends any other way than by the input
// running out.
//
//   soak [FRAMES [SEED]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "levels/passwords.hpp"
#include "platform/keys/keys.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

namespace {

constexpr std::uint64_t WarmUpFrames = 100000;
constexpr long GrowthLimitKb = 1024;
// A game that has not ended after this many frames is quit with "q".
constexpr std::uint64_t LongestGame = 60000;

long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kb;
}

struct Figures {
  std::uint64_t frames = 0, polls = 0, crashes = 0, games = 0, gameOvers = 0, quits = 0;
  std::uint64_t nameEntries = 0, passwordEntries = 0, levelsCompleted = 0, fileResets = 0;
  std::uint32_t levelsFlown = 0;  // bit n-1 for level n
  long rssStartKb = 0, rssWarmKb = 0, rssEndKb = 0, rssMaxKb = 0;
};

// The random player. It sees the game state (read only) to tell the menu from the rest: the
// menu cursor only moves on the main menu, so a cursor away from 1 means the menu is showing.
// It never chooses "Lopetus" and never types "q" outside play, so the program keeps running
// until the frames are used up.
class SoakPlayer : public hk::Backend {
 public:
  SoakPlayer(const hk::GameState& g, std::uint64_t seed, std::uint64_t frames, Figures& figures)
      : g_(g), random_(seed), target_(frames), f_(figures) {}

  hk::InputItem pollInput() override {
    ++f_.polls;
    const bool inPlay = paced_;
    paced_ = false;
    observe(inPlay);
    if (f_.frames >= target_) return {hk::InputItem::End, 0, 0};
    return inPlay ? playKey() : waitKey();
  }
  void waitForInput() override {}
  double secondsSinceMidnight() override { return clock_; }
  double now() override { return time_; }
  void sleepUntil(double t) override {
    if (t > time_) time_ = t;
  }
  void present(const hk::Screen&) override {}
  void playTone(double, double, double) override {}
  void paceFrame(double) override {
    paced_ = true;
    ++f_.frames;
    ++framesInGame_;
    // Virtual time moves on by a frame, so queued notes end; the clock seeds each new menu.
    time_ += 0.002;
    clock_ = static_cast<double>(f_.frames % 86400000) / 1000.0;
    if (f_.frames == WarmUpFrames) f_.rssWarmKb = ResidentKb();
    if (f_.frames % 1000000 == 0) {
      const long kb = ResidentKb();
      if (kb > f_.rssMaxKb) f_.rssMaxKb = kb;
      std::printf("  %9llu frames  VmRSS %ld kB\n", static_cast<unsigned long long>(f_.frames), kb);
      std::fflush(stdout);
    }
  }
  void setAwaiting(hk::Awaiting what) override {
    if (what != hk::Awaiting::Line) return;
    if (g_.menuCursor == 4) {
      ++f_.passwordEntries;
    } else {
      ++f_.nameEntries;
    }
  }

 private:
  static hk::InputItem Key(std::uint8_t c) { return {hk::InputItem::Key, c, 0}; }
  static hk::InputItem Arrow(std::uint8_t scan) { return {hk::InputItem::Key, 0, scan}; }

  double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Counts what happened since the last poll.
  void observe(bool inPlay) {
    const float taxis = g_.taxisLeft;
    // A new game: five taxis again (set when the game starts, before its first intro), or the
    // first frame of play after a game was quit.
    if (taxis > lastTaxis_ || (inPlay && !playing_)) {
      ++f_.games;
      framesInGame_ = 0;
      lastLevel_ = g_.level;
      playing_ = true;
    }
    if (inPlay) {
      if (g_.level > lastLevel_) ++f_.levelsCompleted;
      lastLevel_ = g_.level;
      if (g_.level >= 1 && g_.level <= 25) f_.levelsFlown |= 1u << (static_cast<int>(g_.level) - 1);
    }
    if (playing_ && taxis < lastTaxis_) ++f_.crashes;
    if (playing_ && taxis == 0 && lastTaxis_ > 0) ++f_.gameOvers;
    lastTaxis_ = taxis;
    // Between games another player's table turns up now and then, with a score below zero that
    // the next check replaces by a name typed here.
    if (!inPlay && taxis == 0 && !tableReset_) {
      tableReset_ = true;
      if (uniform() < 0.75) resetTable();
    }
    if (taxis > 0) tableReset_ = false;
  }

  void resetTable() {
    ++f_.fileResets;
    char line[128];
    std::snprintf(line, sizeof line, "\"Soak%d\",%d,\"Soak%d\",%d.5,\"Soak%d\",-%d\r\n", below(10),
                  100 + below(100), below(10), 50 + below(40), below(10), 1 + below(9));
    std::ofstream out(hk::HighScoreFileName, std::ios::binary | std::ios::trunc);
    out << line;
  }

  hk::InputItem quit() {
    ++f_.quits;
    playing_ = false;  // the next frame of play belongs to a new game
    return Key('q');
  }

  hk::InputItem playKey() {
    planLength_ = planNext_ = 0;  // a plan never reaches into play
    if (framesInGame_ > LongestGame) return quit();
    const double r = uniform();
    if (r < 0.0120) return Arrow(hk::ScanUp);
    if (r < 0.0160) return Arrow(hk::ScanDown);
    if (r < 0.0220) return Arrow(hk::ScanLeft);
    if (r < 0.0280) return Arrow(hk::ScanRight);
    if (r < 0.0300) return Key(hk::KeySpace);
    if (r < 0.03002) return quit();
    return {hk::InputItem::Idle, 0, 0};
  }

  // A key for a screen that waits: the menu, an intro, game over, the name entry, the password.
  hk::InputItem waitKey() {
    const float cursor = g_.menuCursor;
    if (cursor == 5) {
      // Never "Lopetus": only a planned step on up may pass.
      if (planNext_ < planLength_ && plan_[planNext_].scan == hk::ScanUp) return plan_[planNext_++];
      planLength_ = planNext_ = 0;
      return Arrow(hk::ScanDown);
    }
    if (planNext_ < planLength_) return plan_[planNext_++];
    if ((cursor == 2 || cursor == 3 || cursor == 4) && uniform() < 0.5) return Arrow(hk::ScanUp);
    if (cursor == 1 && uniform() < 0.05) {
      startPasswordPlan();
      return plan_[planNext_++];
    }
    const double r = uniform();
    if (r < 0.12) return Key(hk::KeySpace);
    if (r < 0.22) return Key(hk::KeyEnter);
    if (r < 0.25) return Key(hk::KeyBackspace);
    if (r < 0.26) return Key(hk::KeyEscape);
    if (r < 0.28) return Key(below(2) ? 132 : 148);  // ä or ö in code page 437
    // Letters and digits; no "q", which would end the settings screen and the program.
    static constexpr char Typed[] = "abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNOPRSTUVWXYZ0123456789";
    return Key(static_cast<std::uint8_t>(Typed[below(sizeof Typed - 1)]));
  }

  // From "Aloita peli": up twice to the password item, the password of a random level, then up
  // three times back to "Aloita peli" and space to start there.
  void startPasswordPlan() {
    planLength_ = planNext_ = 0;
    auto add = [&](hk::InputItem item) { plan_[planLength_++] = item; };
    add(Arrow(hk::ScanUp));
    add(Arrow(hk::ScanUp));
    add(Key(hk::KeySpace));
    const auto password = hk::passwordForLevel(static_cast<float>(1 + below(25)));
    for (char c : password.value_or("")) add(Key(static_cast<std::uint8_t>(c)));
    add(Key(hk::KeyEnter));
    for (int i = 0; i < 3; ++i) add(Arrow(hk::ScanUp));
    add(Key(hk::KeySpace));
  }

  const hk::GameState& g_;
  std::mt19937_64 random_;
  std::uint64_t target_;
  Figures& f_;
  bool paced_ = false, playing_ = false, tableReset_ = false;
  float lastTaxis_ = 0, lastLevel_ = 0;
  std::uint64_t framesInGame_ = 0;
  hk::InputItem plan_[32] = {};
  int planLength_ = 0, planNext_ = 0;
  double clock_ = 40000, time_ = 0;
};

int Run(int argc, char** argv) {
  const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;

  // The program reads and writes taxi.top in its working folder: a scratch one.
  const hk::test::ScratchFolder folder;
  hk::test::PlaySetup setup;
  setup.scratch = false;
  setup.files = {{hk::HighScoreFileName, "\"Ville\",60,\"Kaisa\",25.5,\"Pekka\",-1\r\n"}};

  Figures f;
  f.rssStartKb = ResidentKb();
  auto g = std::make_unique<hk::GameState>();
  auto player = std::make_unique<SoakPlayer>(*g, seed, frames, f);

  std::printf("soak: %llu frames, seed %llu, in %s\n", static_cast<unsigned long long>(frames),
              static_cast<unsigned long long>(seed), folder.path().c_str());
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  std::string problem;
  // The run's services stay until the end, as in a program that is still running.
  const hk::test::PlayResult run = hk::test::PlayProgram(*player, std::move(g), setup);
  if (!run.problem.empty()) {
    problem = run.problem;
  } else if (run.error) {
    problem = run.error->text;
  } else if (run.waiting == hk::ScreenId::EndProgram) {
    problem = "the program ended before its input";
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.rssEndKb = ResidentKb();
  if (f.rssEndKb > f.rssMaxKb) f.rssMaxKb = f.rssEndKb;
  if (f.rssWarmKb == 0) f.rssWarmKb = f.rssStartKb;

  int levels = 0;
  for (int i = 0; i < 25; ++i) levels += static_cast<int>((f.levelsFlown >> i) & 1U);
  const long growth = f.rssEndKb - f.rssWarmKb;
  std::printf("frames %llu in %.2f s (%.0f frames/s), %llu polls\n",
              static_cast<unsigned long long>(f.frames), seconds,
              static_cast<double>(f.frames) / seconds, static_cast<unsigned long long>(f.polls));
  std::printf(
      "games %llu, crashes %llu, game overs %llu, quits %llu, levels completed %llu, "
      "levels flown %d of 25\n",
      static_cast<unsigned long long>(f.games), static_cast<unsigned long long>(f.crashes),
      static_cast<unsigned long long>(f.gameOvers), static_cast<unsigned long long>(f.quits),
      static_cast<unsigned long long>(f.levelsCompleted), levels);
  std::printf("name entries %llu, password entries %llu, tables put back %llu\n",
              static_cast<unsigned long long>(f.nameEntries),
              static_cast<unsigned long long>(f.passwordEntries),
              static_cast<unsigned long long>(f.fileResets));
  std::printf("VmRSS start %ld kB, after %llu frames %ld kB, end %ld kB, highest %ld kB\n",
              f.rssStartKb, static_cast<unsigned long long>(WarmUpFrames), f.rssWarmKb, f.rssEndKb,
              f.rssMaxKb);
  std::printf("growth after the warm-up %ld kB (limit %ld kB), from the start %ld kB\n", growth,
              GrowthLimitKb, f.rssEndKb - f.rssStartKb);

  if (!problem.empty()) {
    std::printf("FAIL: %s\n", problem.c_str());
    status = 1;
  } else if (f.frames < frames) {
    std::printf("FAIL: only %llu frames\n", static_cast<unsigned long long>(f.frames));
    status = 1;
  } else if (growth >= GrowthLimitKb) {
    std::printf("FAIL: resident size grew by %ld kB\n", growth);
    status = 1;
  } else {
    std::printf("PASS\n");
  }

  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "soak: stopped by an unknown exception\n");
  }
  return 1;
}
