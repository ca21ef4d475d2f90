// The autopilot: flies levels by searching over the real game. From the first frame of play of
// a level (reached by running the program through its menus on an input script), it runs a beam
// search over short held-key moves, each branch simulated frame by frame with playFrame on a
// copy of the state, the surface and the random numbers; a branch that crashes is dropped, and
// the first branch that leaves through the top wins. The keys found are written as an input
// script, which is then played back through the whole program to check it.
//
//   autopilot --level N [--out FILE]       one level, reached through the password screen
//   autopilot --game [--out FILE]          a whole game from level 1 to the name entry
//   autopilot --all DIR                    level01..level25.script and game.script in DIR
// Other options: --beam B (width, default 64), --threads T, --clock S (the script's clock),
// --source DIR (the source folder, for data/taxi.top), --name NAME (the name typed at the end).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "autopilot/pilot.hpp"
#include "autopilot/routes.hpp"
#include "core/colours.hpp"
#include "game/frame.hpp"
#include "game/intro.hpp"
#include "levels/passwords.hpp"
#include "program/dispatcher.hpp"
#include "scores/high_scores.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

namespace fs = std::filesystem;
using namespace hk;
using namespace hk::pilot;

namespace {

struct Options {
  int level = 0;
  bool game = false;
  std::string all;
  std::string out;
  int beam = 64;
  int threads = 8;
  double clock = 36000;
  std::string source;
  std::string name = "Autopilot";
  int maxFrames = 30000;
  bool verbose = false;
  int every = 25;
};

constexpr int MacroLen = 6;

struct Macro {
  Act key;
  int reps;
};

const std::vector<Macro>& Macros() {
  static const std::vector<Macro> m = [] {
    std::vector<Macro> v{{None, 0}, {Space, 1}};
    for (Act a : {Up, Down, Left, Right}) {
      for (int r : {1, 2, 3, 6}) v.push_back({a, r});
    }
    return v;
  }();
  return m;
}

Act MacroFrame(const Macro& m, int f) {
  return f < m.reps ? m.key : None;
}

// ---- The heuristic ----

struct Point {
  float x, y;
};

float Dist(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

float SegmentDist(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return Dist(p, {a.x + t * dx, a.y + t * dy});
}

// The route of a level as one list: the points to the pad, the point above the pad, the
// landing, the points to the exit, and the exit.
class Course {
 public:
  explicit Course(Route r) : r_(std::move(r)) {}
  int approach() const { return static_cast<int>(r_.toPad.size()); }
  int land() const { return approach() + 1; }
  int exitStart() const { return land() + 1; }
  int exit() const { return exitStart() + static_cast<int>(r_.toExit.size()); }
  const Route& route() const { return r_; }

  // Where the taxi should land: as near the preferred place as the passenger allows.
  float landX(const GameState& g) const {
    if (g.passengerOffset == 0) return r_.landPrefer;
    const float px = g.passengerBaseX + g.passengerOffset;
    float best = r_.landPrefer, bestD = 1e9f;
    // Whole pixels from landLo to landHi (the route's bounds are whole numbers).
    for (int step = 0; r_.landLo + static_cast<float>(step) <= r_.landHi; ++step) {
      const float x = r_.landLo + static_cast<float>(step);
      if (px >= x - 4 && px <= x + 24) continue;
      const float d = std::fabs(x - r_.landPrefer);
      if (d < bestD) {
        bestD = d;
        best = x;
      }
    }
    return best;
  }

  Point target(int i, float lx) const {
    if (i < approach()) return {r_.toPad[i].x, r_.toPad[i].y};
    if (i == approach()) return {lx, r_.approachY};
    if (i == land()) return {lx, 392};
    if (i < exit()) return {r_.toExit[i - exitStart()].x, r_.toExit[i - exitStart()].y};
    return {290, -30};
  }

  const Waypoint* fixed(int i) const {
    if (i < approach()) return &r_.toPad[i];
    if (i >= exitStart() && i < exit()) return &r_.toExit[i - exitStart()];
    return nullptr;
  }

  bool reached(int i, const GameState& g, float lx) const {
    if (const Waypoint* w = fixed(i)) {
      return g.taxiX >= w->x0 && g.taxiX <= w->x1 && g.taxiY >= w->y0 && g.taxiY <= w->y1;
    }
    if (i == approach()) {
      return std::fabs(g.taxiX - lx) < 2.5f && std::fabs(g.taxiY - r_.approachY) < 12 &&
             std::fabs(g.velX) < 0.025f;
    }
    return false;  // the landing ends with the pick-up, the exit with the level
  }

  // Moves the route index on past every point the state has reached.
  int advance(int wi, const GameState& g) const {
    if (g.passengerAboard == 1 && wi < exitStart()) wi = exitStart();
    const float lx = landX(g);
    while (wi < exit() && wi != land() && reached(wi, g, lx)) ++wi;
    return wi;
  }

  float cost(int wi, const GameState& g, const Screen& sc) const {
    const float lx = landX(g);
    const Point p{g.taxiX, g.taxiY};
    const Point t = target(wi, lx);
    float rest = 0;
    for (int i = wi; i < exit(); ++i) rest += Dist(target(i, lx), target(i + 1, lx));
    const float d = Dist(p, t);
    // Every point reached counts for more than the way to it, so that reaching one pays.
    float c = rest + d - 30.0f * static_cast<float>(wi);

    // The speed to have here: towards the point, slowing down on the way in.
    float vmax = r_.vmax, arrive = 0.15f, acc = 0.003f, lane = 0;
    if (const Waypoint* w = fixed(wi)) {
      arrive = w->arrive;
      lane = w->lane;
    } else if (wi == approach()) {
      arrive = 0.02f;
    } else if (wi == land()) {
      arrive = 0.04f;
      acc = 0.0008f;
      vmax = 0.3f;
      lane = 3;
    } else {
      arrive = vmax;
    }
    const float speed = std::min(vmax, std::sqrt(arrive * arrive + 2 * acc * d));
    const float dx = d > 0 ? (t.x - p.x) / d : 0, dy = d > 0 ? (t.y - p.y) / d : 0;
    c += 60 * std::hypot(g.velX - dx * speed, g.velY - dy * speed);

    if (lane > 0) {
      const Point from = wi == 0 ? Point{300, 100} : target(wi - 1, lx);
      c += lane * SegmentDist(p, from, t);
    }
    if (wi == exit() && g.taxiY < 90) c += 4 * std::max(0.0f, std::fabs(g.taxiX - 290) - 25);

    const bool wantGear = wi == land();
    if ((g.gearDown == 1) != wantGear) c += 12;
    if (g.passengerAboard == 1) c -= 100;
    if (g.meter == 0) c += 100;
    c += danger(g, sc);
    return c;
  }

  // Deadly colours near the taxi: the nearer, the worse.
  float danger(const GameState& g, const Screen& sc) const {
    const int m = static_cast<int>(r_.dangerMargin);
    const int bx0 = static_cast<int>(std::lround(g.taxiX)) - 3;
    const int bx1 = bx0 + 26;
    const int by0 = static_cast<int>(std::lround(g.taxiY)) - 6;
    const int by1 = by0 + 17;
    int nearest = m + 1;
    for (int y = std::max(0, by0 - m); y <= std::min(ScreenHeight - 1, by1 + m); ++y) {
      const int ddy = y < by0 ? by0 - y : (y > by1 ? y - by1 : 0);
      if (ddy >= nearest) continue;
      for (int x = std::max(0, bx0 - m); x <= std::min(ScreenWidth - 1, bx1 + m); ++x) {
        const std::uint8_t c = sc.at(x, y);
        if (c != Red && !(r_.greyDeadly && c == LightGrey)) continue;
        if (x >= 100 && x <= 200 && y >= 400) continue;  // the pad's inner frame, landed on
        const int ddx = x < bx0 ? bx0 - x : (x > bx1 ? x - bx1 : 0);
        nearest = std::min(nearest, std::max(ddx, ddy));
      }
    }
    if (nearest > m) return 0;
    const float k = static_cast<float>(m + 1 - nearest);
    return r_.dangerWeight * k * k / static_cast<float>(m);
  }

 private:
  Route r_;
};

// ---- The search ----

enum class Outcome { Going, Dead, Exit };

// Plays one move from a snapshot; the state and surface are left in `g` and `sim`.
Outcome PlayMove(Sim& sim, const Snapshot& from, const Macro& m, GameState& g, int& used) {
  Restore(from, g, sim.s);
  for (int f = 0; f < MacroLen; ++f) {
    sim.backend.next = ActItem(MacroFrame(m, f));
    const Flow flow = playFrame(g, sim.s);
    if (flow == Flow::TopExit) {
      used = f + 1;
      return Outcome::Exit;
    }
    if (flow != Flow::Continue) return Outcome::Dead;
  }
  used = MacroLen;
  return Outcome::Going;
}

// Ways of getting out of trouble, tried from a chosen state to see whether it has a future.
Act Escape(int policy, const GameState& g, int frame) {
  const bool brakeSide = frame % 2 == 1 && g.gearDown == 0 && std::fabs(g.velX) >= 0.01f;
  switch (policy) {
    case 0:  // hold still
      if (brakeSide) return g.velX > 0 ? Left : Right;
      return g.velY > 0 ? Up : None;
    case 1:  // climb
      if (brakeSide) return g.velX > 0 ? Left : Right;
      return g.velY > -0.3f ? Up : None;
    case 2:
      return None;
    default:  // sink
      return g.velY < 0.3f ? Down : None;
  }
}
constexpr int EscapePolicies = 4;

// True when one of the escapes keeps the taxi alive for `frames` frames from the snapshot.
bool HasFuture(Sim& sim, const Snapshot& from, int frames) {
  GameState g;
  for (int p = 0; p < EscapePolicies; ++p) {
    Restore(from, g, sim.s);
    bool alive = true;
    for (int f = 0; f < frames && alive; ++f) {
      sim.backend.next = ActItem(Escape(p, g, f));
      const Flow flow = playFrame(g, sim.s);
      if (flow == Flow::TopExit) return true;
      alive = flow == Flow::Continue;
    }
    if (alive) return true;
  }
  return false;
}

struct Node {
  int parent;
  int macro;
};

struct Entry {
  int node;
  int wi;
  std::unique_ptr<Snapshot> snap;
};

struct Candidate {
  int parent;  // index into the beam
  int macro;
  float cost;
  int wi;
  std::uint64_t key;
};

std::uint64_t CellKey(const GameState& g, int wi) {
  auto q = [](float v, float step) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / step)) + 100000);
  };
  std::uint64_t k = q(g.taxiX, 2);
  k = k * 1000003u + q(g.taxiY, 2);
  k = k * 1000003u + q(g.velX, 0.025f);
  k = k * 1000003u + q(g.velY, 0.025f);
  k = k * 31u + static_cast<std::uint64_t>(g.gearDown);
  k = k * 131u + static_cast<std::uint64_t>(wi);
  return k;
}

struct SearchResult {
  bool found = false;
  std::vector<Act> frames;
  int steps = 0;
  long long simulated = 0;
  std::string why;
};

SearchResult Search(const Snapshot& start, const Route& route, const Options& opt) {
  const Course course(route);
  const std::vector<Macro>& macros = Macros();
  const int threads = std::max(1, opt.threads);
  std::vector<std::unique_ptr<Sim>> sims;
  sims.reserve(threads);
  for (int t = 0; t < threads; ++t) sims.push_back(std::make_unique<Sim>());

  std::vector<Node> nodes{{-1, -1}};
  std::vector<Entry> beam;
  beam.push_back({0, course.advance(0, start.g), std::make_unique<Snapshot>(start)});
  SearchResult result;

  for (int step = 0; step * MacroLen < opt.maxFrames; ++step) {
    result.steps = step + 1;
    std::vector<std::vector<Candidate>> found(threads);
    std::vector<std::optional<std::pair<int, int>>> exits(threads);  // (beam index, macro)
    std::vector<int> exitUsed(threads, 0);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&, t] {
        Sim& sim = *sims[t];
        GameState g;
        for (std::size_t b = t; b < beam.size(); b += threads) {
          for (std::size_t mi = 0; mi < macros.size(); ++mi) {
            int used = 0;
            const Outcome o = PlayMove(sim, *beam[b].snap, macros[mi], g, used);
            if (o == Outcome::Dead) continue;
            if (o == Outcome::Exit) {
              const std::pair<int, int> here{static_cast<int>(b), static_cast<int>(mi)};
              if (!exits[t] || here < *exits[t]) {
                exits[t] = here;
                exitUsed[t] = used;
              }
              continue;
            }
            const int wi = course.advance(beam[b].wi, g);
            found[t].push_back({static_cast<int>(b), static_cast<int>(mi),
                                course.cost(wi, g, sim.s.screen), wi, CellKey(g, wi)});
          }
        }
      });
    }
    for (auto& th : pool) th.join();
    result.simulated += static_cast<long long>(beam.size() * macros.size() * MacroLen);

    // A way out: the earliest of this step, in a fixed order so that runs repeat.
    std::optional<std::pair<int, int>> best;
    int bestUsed = 0;
    for (int t = 0; t < threads; ++t) {
      if (exits[t] && (!best || *exits[t] < *best)) {
        best = exits[t];
        bestUsed = exitUsed[t];
      }
    }
    if (best) {
      std::vector<int> chain;
      for (int n = beam[best->first].node; n > 0; n = nodes[n].parent) chain.push_back(n);
      std::reverse(chain.begin(), chain.end());
      for (int n : chain) {
        for (int f = 0; f < MacroLen; ++f)
          result.frames.push_back(MacroFrame(macros[nodes[n].macro], f));
      }
      for (int f = 0; f < bestUsed; ++f)
        result.frames.push_back(MacroFrame(macros[best->second], f));
      result.found = true;
      return result;
    }

    std::vector<Candidate> all;
    for (auto& v : found) all.insert(all.end(), v.begin(), v.end());
    if (all.empty()) {
      result.why = "every branch crashed after " + std::to_string(step * MacroLen) + " frames";
      return result;
    }
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
      if (a.cost != b.cost) return a.cost < b.cost;
      if (a.parent != b.parent) return a.parent < b.parent;
      return a.macro < b.macro;
    });
    // The best distinct moves. With a look-ahead, each chosen state must also have a future
    // (one of the escapes survives); candidates are tried in order of cost, a chunk at a time,
    // until the beam is full of such states or a bound is reached. Without enough of them the
    // best of the doomed ones fill up the beam.
    const int lookahead = route.lookahead;
    std::vector<Candidate> distinct;
    {
      std::unordered_set<std::uint64_t> seen;
      const std::size_t bound = static_cast<std::size_t>(opt.beam) * (lookahead > 0 ? 8 : 1);
      for (const Candidate& c : all) {
        if (distinct.size() >= bound) break;
        if (seen.insert(c.key).second) distinct.push_back(c);
      }
    }
    const std::size_t beamSize = static_cast<std::size_t>(opt.beam);
    std::vector<Candidate> chosen;
    std::vector<Entry> next;
    std::vector<Candidate> doomedC;
    std::vector<Entry> doomedE;
    std::size_t tried = 0;
    while (chosen.size() < beamSize && tried < distinct.size()) {
      const std::size_t chunk =
          std::min(distinct.size() - tried, lookahead > 0 ? 2 * beamSize : beamSize);
      std::vector<Entry> made(chunk);
      std::vector<char> future(chunk, 1);
      pool.clear();
      for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
          Sim& sim = *sims[t];
          GameState g;
          for (std::size_t i = t; i < chunk; i += threads) {
            const Candidate& c = distinct[tried + i];
            int used = 0;
            PlayMove(sim, *beam[c.parent].snap, macros[c.macro], g, used);
            made[i].wi = c.wi;
            made[i].snap = std::make_unique<Snapshot>();
            Save(*made[i].snap, g, sim.s);
            if (lookahead > 0) future[i] = HasFuture(sim, *made[i].snap, lookahead) ? 1 : 0;
          }
        });
      }
      for (auto& th : pool) th.join();
      if (lookahead > 0) result.simulated += static_cast<long long>(chunk) * lookahead;
      for (std::size_t i = 0; i < chunk; ++i) {
        if (future[i] && chosen.size() < beamSize) {
          chosen.push_back(distinct[tried + i]);
          next.push_back(std::move(made[i]));
        } else if (!future[i] && doomedC.size() < beamSize) {
          doomedC.push_back(distinct[tried + i]);
          doomedE.push_back(std::move(made[i]));
        }
      }
      tried += chunk;
    }
    const std::size_t safeCount = chosen.size();
    for (std::size_t i = 0; i < doomedC.size() && chosen.size() < beamSize; ++i) {
      chosen.push_back(doomedC[i]);
      next.push_back(std::move(doomedE[i]));
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      nodes.push_back({beam[chosen[i].parent].node, chosen[i].macro});
      next[i].node = static_cast<int>(nodes.size()) - 1;
    }
    beam = std::move(next);
    if (opt.verbose && step % opt.every == 0) {
      const GameState& g = beam[0].snap->g;
      std::fprintf(stderr,
                   "    frame %5d: x %.1f y %.1f vx %.3f vy %.3f gear %.0f aboard %.0f point %d "
                   "cost %.1f safe %zu of %zu\n",
                   (step + 1) * MacroLen, g.taxiX, g.taxiY, g.velX, g.velY, g.gearDown,
                   g.passengerAboard, beam[0].wi, chosen[0].cost, safeCount, tried);
    }
  }
  result.why = "no way out within " + std::to_string(opt.maxFrames) + " frames";
  return result;
}

// ---- Running the program ----

std::string Password(int level) {
  return std::string(passwordForLevel(static_cast<float>(level)).value_or(""));
}

std::string ClockLine(double clock) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "clock %.0f\n", clock);
  return buf;
}

// The way to a level: the password screen, back up to the first menu item, the intro.
std::string LevelPrefix(int level, double clock) {
  return ClockLine(clock) + "key down 3\nkey space\ntext " + Password(level) +
         "\nkey enter\nkey up 3\nkey space\nkey space\n";
}

std::string GamePrefix(double clock) {
  return ClockLine(clock) + "key space\nkey space\n";
}

// Runs the program on `prefix` until the first frame of play is due, and keeps that moment.
bool StartOfPlay(const std::string& prefix, Snapshot& snap, std::string& why) {
  Script script;
  if (!ParseScript(prefix, script, why)) return false;
  auto backend = std::make_unique<PilotBackend>(script);
  auto s = std::make_unique<Services>(*backend);
  GameState g;
  ScreenId id = ScreenId::ProgramStart;
  while (id != ScreenId::PlayNewLevel) {
    if (id == ScreenId::Stopped || id == ScreenId::EndProgram) {
      why = "the script did not reach the start of play";
      return false;
    }
    id = runScreen(id, g, *s);
  }
  applyLevelStartValues(g);
  Save(snap, g, *s);
  return true;
}

// Plays frames from a snapshot; true when the last one leaves through the top and none before
// it ends play. The state after the exit is left in `after`.
bool PlayFrames(const Snapshot& from, const std::vector<Act>& frames, Snapshot& after) {
  auto sim = std::make_unique<Sim>();
  GameState g;
  Restore(from, g, sim->s);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    sim->backend.next = ActItem(frames[i]);
    const Flow flow = playFrame(g, sim->s);
    const bool last = i + 1 == frames.size();
    if (flow == Flow::TopExit && last) {
      Save(after, g, sim->s);
      return true;
    }
    if (flow != Flow::Continue) return false;
  }
  return false;
}

// The next level's intro passed with space; false when the game is complete instead.
bool NextLevel(Snapshot& snap) {
  auto sim = std::make_unique<Sim>();
  GameState g;
  Restore(snap, g, sim->s);
  sim->backend.next = ActItem(Space);
  if (runLevelStart(g, sim->s) != ScreenId::PlayNewLevel) return false;
  applyLevelStartValues(g);
  Save(snap, g, sim->s);
  return true;
}

struct Replayed {
  ScreenId waiting = ScreenId::Stopped;
  GameState g;
  bool error = false;
};

// Plays a whole script through the program, as the headless player does, in the working folder
// with a fresh copy of the high-score file.
Replayed Replay(const std::string& text, const std::string& scores) {
  test::PlaySetup setup;
  setup.scratch = false;
  setup.files = {{HighScoreFileName, scores}};
  const test::PlayResult run = test::PlayScriptText(text, setup);
  Replayed r;
  r.error = !run.problem.empty() || run.error.has_value();
  if (!r.error) r.waiting = run.waiting;
  r.g = run.state();
  return r;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Searches one level from a start, widening the beam when it fails.
SearchResult FlyLevel(int level, const Snapshot& start, const Options& opt) {
  SearchResult r;
  for (int beam : {opt.beam, opt.beam * 2, opt.beam * 4}) {
    Options o = opt;
    o.beam = beam;
    const auto t0 = std::chrono::steady_clock::now();
    r = Search(start, RouteFor(level), o);
    std::fprintf(stderr, "  level %2d beam %4d: %s, %zu frames, %lld simulated, %.1f s\n", level,
                 beam, r.found ? "out" : r.why.c_str(), r.frames.size(), r.simulated, Seconds(t0));
    if (r.found) return r;
  }
  return r;
}

std::string Header(const std::string& what) {
  return "# " + what + "\n# Written by the autopilot (tools/autopilot.cpp).\n";
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// One level through the password screen; returns the script or nothing.
std::optional<std::string> OneLevel(int level, const Options& opt, const std::string& scores) {
  const std::string prefix = LevelPrefix(level, opt.clock);
  auto start = std::make_unique<Snapshot>();
  std::string why;
  if (!StartOfPlay(prefix, *start, why)) {
    std::fprintf(stderr, "level %d: %s\n", level, why.c_str());
    return std::nullopt;
  }
  const SearchResult r = FlyLevel(level, *start, opt);
  if (!r.found) {
    std::fprintf(stderr, "level %d: not flown: %s\n", level, r.why.c_str());
    return std::nullopt;
  }
  const std::string text =
      Header("Level " + std::to_string(level) +
             " through the password screen, flown to the next level's start.") +
      prefix + FrameLines(r.frames);
  const Replayed rep = Replay(text, scores);
  const float nextLevel = level == 25 ? 1.0f : static_cast<float>(level + 1);
  const ScreenId nextScreen = level == 25 ? ScreenId::Completion : ScreenId::LevelStart;
  const bool ok = !rep.error && rep.g.level == nextLevel && rep.waiting == nextScreen;
  if (!ok) {
    std::fprintf(stderr, "level %d: the script does not replay to the next level\n", level);
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> WholeGame(const Options& opt, const std::string& scores) {
  const std::string prefix = GamePrefix(opt.clock);
  auto snap = std::make_unique<Snapshot>();
  auto after = std::make_unique<Snapshot>();
  std::string why;
  if (!StartOfPlay(prefix, *snap, why)) {
    std::fprintf(stderr, "game: %s\n", why.c_str());
    return std::nullopt;
  }
  std::string text =
      Header("A whole game: all 25 levels, the completion and the name entry.") + prefix;
  for (int level = 1; level <= 25; ++level) {
    const SearchResult r = FlyLevel(level, *snap, opt);
    if (!r.found) {
      std::fprintf(stderr, "game: level %d not flown: %s\n", level, r.why.c_str());
      return std::nullopt;
    }
    if (!PlayFrames(*snap, r.frames, *after)) {
      std::fprintf(stderr, "game: level %d does not play back\n", level);
      return std::nullopt;
    }
    text += "# level " + std::to_string(level) + "\n" + FrameLines(r.frames);
    std::swap(snap, after);
    if (level < 25) {
      text += "key space\n";
      if (!NextLevel(*snap)) return std::nullopt;
    }
  }
  text +=
      "# the completion screen, then the name entry\nkey space\ntext " + opt.name + "\nkey enter\n";
  const Replayed rep = Replay(text, scores);
  if (rep.error || rep.waiting != ScreenId::MainMenu || rep.g.highScores.entries[0].score <= 0) {
    std::fprintf(stderr, "game: the script does not replay to the main menu\n");
    return std::nullopt;
  }
  return text;
}

void Usage() {
  std::fprintf(stderr,
               "usage: autopilot (--level N | --game | --all DIR) [--out FILE] [--beam B]\n"
               "                 [--threads T] [--clock S] [--source DIR] [--name NAME]\n");
}

int Run(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--level") {
      opt.level = std::atoi(value().c_str());
    } else if (a == "--game") {
      opt.game = true;
    } else if (a == "--all") {
      opt.all = value();
    } else if (a == "--out") {
      opt.out = value();
    } else if (a == "--beam") {
      opt.beam = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--threads") {
      opt.threads = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--clock") {
      opt.clock = std::atof(value().c_str());
    } else if (a == "--source") {
      opt.source = value();
    } else if (a == "--name") {
      opt.name = value();
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (a == "--every") {
      opt.every = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--max-frames") {
      opt.maxFrames = std::atoi(value().c_str());
    } else {
      Usage();
      return 2;
    }
  }
  if (opt.level == 0 && !opt.game && opt.all.empty()) {
    Usage();
    return 2;
  }
  if (opt.source.empty()) opt.source = test::SourceDir().string();
  const std::string scores = test::ReadFile(fs::path(opt.source) / "data/taxi.top");
  if (scores.empty()) {
    std::fprintf(stderr, "no data/taxi.top under %s (use --source)\n", opt.source.c_str());
    return 2;
  }
  fs::path outDir = opt.all.empty() ? fs::path() : fs::absolute(opt.all);
  fs::path outFile = opt.out.empty() ? fs::path() : fs::absolute(opt.out);

  // The program reads and writes taxi.top in its working folder: work in a scratch one.
  const test::ScratchFolder scratch;
  {
    std::ofstream out(HighScoreFileName, std::ios::binary);
    out << scores;
  }

  int failures = 0;
  const auto t0 = std::chrono::steady_clock::now();
  auto emit = [&](const std::string& text, const fs::path& path) {
    if (path.empty()) {
      std::fputs(text.c_str(), stdout);
    } else if (!WriteText(path, text)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  };
  if (opt.level != 0) {
    if (auto text = OneLevel(opt.level, opt, scores)) {
      emit(*text, outFile);
    } else {
      ++failures;
    }
  }
  if (!opt.all.empty()) {
    for (int level = 1; level <= 25; ++level) {
      const auto t1 = std::chrono::steady_clock::now();
      char name[32];
      std::snprintf(name, sizeof name, "level%02d.script", level);
      if (auto text = OneLevel(level, opt, scores)) {
        emit(*text, outDir / name);
        std::fprintf(stderr, "level %2d flown in %.1f s\n", level, Seconds(t1));
      } else {
        ++failures;
      }
    }
  }
  if (opt.game || !opt.all.empty()) {
    const auto t1 = std::chrono::steady_clock::now();
    if (auto text = WholeGame(opt, scores)) {
      emit(*text, opt.all.empty() ? outFile : outDir / "game.script");
      std::fprintf(stderr, "whole game flown in %.1f s\n", Seconds(t1));
    } else {
      ++failures;
    }
  }
  std::fprintf(stderr, "done in %.1f s, %d failed\n", Seconds(t0), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "autopilot: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "autopilot: stopped by an unknown exception\n");
  }
  return 1;
}
