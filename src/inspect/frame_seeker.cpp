#include "inspect/frame_seeker.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "input/script_player.hpp"
#include "inspect/dumps.hpp"
#include "inspect/frame_dumps.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/services.hpp"
#include "program/dispatcher.hpp"
#include "scores/high_scores.hpp"

namespace hk {

namespace {

// The surface as runs of one colour: a byte of colour, a byte of length - 1. A screen of play
// packs into a few kilobytes.
std::vector<std::uint8_t> PackPixels(const Screen& screen) {
  std::vector<std::uint8_t> out;
  const std::uint8_t* p = screen.pixels();
  const std::uint8_t* end = p + ScreenWidth * ScreenHeight;
  while (p < end) {
    const std::uint8_t colour = *p;
    const std::uint8_t* run = p + 1;
    while (run < end && run - p < 256 && *run == colour) ++run;
    out.push_back(colour);
    out.push_back(static_cast<std::uint8_t>(run - p - 1));
    p = run;
  }
  return out;
}

void UnpackPixels(const std::vector<std::uint8_t>& packed, Screen& screen) {
  std::uint8_t* p = screen.writablePixels();
  for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
    p = std::fill_n(p, packed[i + 1] + 1, packed[i]);
  }
}

}  // namespace

// The program at the top of a frame of play.
struct FrameSeeker::Snapshot {
  int polls = 0;  // polls taken before it
  GameState g;
  std::vector<std::uint8_t> pixels;  // PackPixels
  int colour = 15, cursorRow = 1, cursorColumn = 1;
  RandomNumbers random;
  std::vector<Probe> probes;  // read since the last poll
  std::string scores;         // taxi.top
};

// The script's polls one by one, and virtual time, as the headless backend gives them; it stops
// the program at the poll it is told to, and on the first run it writes down every frame and
// keeps the snapshots.
class FrameSeeker::Player : public Backend {
 public:
  Player(FrameSeeker& seeker, int polls, int stopAt, bool firstRun)
      : seeker_(seeker), polls_(polls), stopAt_(stopAt), firstRun_(firstRun) {}

  void watch(GameState& g, Services& s, const ScreenId& running) {
    g_ = &g;
    services_ = &s;
    running_ = &running;
  }

  InputItem pollInput() override {
    if (firstRun_ && polls_ > 0 && !frameEnded_) endFrame(*running_);
    // The end of the frame before the one sought.
    if (polls_ == stopAt_ - 1) {
      *seeker_.previous_ = *g_;
      seeker_.previousWaiting_ = *running_;
      std::copy_n(services_->screen.pixels(), ScreenWidth * ScreenHeight,
                  seeker_.previousPixels_->begin());
    }
    if (polls_ == stopAt_ || polls_ == static_cast<int>(seeker_.polls_.size())) {
      return {InputItem::End, 0, 0};
    }
    seeker_.probes_->clear();
    frameEnded_ = false;
    return seeker_.polls_[polls_++];
  }
  void waitForInput() override {}
  double secondsSinceMidnight() override {
    double clock = 0;
    for (const auto& [from, seconds] : seeker_.clocks_) {
      if (from > polls_) break;
      clock = seconds;
    }
    return clock;
  }
  double now() override { return time_; }
  void sleepUntil(double t) override { time_ = std::max(time_, t); }
  void present(const Screen&) override {}
  void playTone(double, double, double) override {}
  // Called only at the top of a frame of play: a place to keep a snapshot.
  void paceFrame(double) override {
    if (firstRun_ && ++framesOfPlay_ % seeker_.snapshotEvery_ == 0) keepSnapshot();
  }
  void setAwaiting(Awaiting) override {}

  // The program ended its own way: the last frame ends with it.
  void finish(ScreenId waiting) {
    if (firstRun_ && polls_ > 0 && !frameEnded_) endFrame(waiting);
  }

 private:
  void endFrame(ScreenId waiting) {
    frameEnded_ = true;
    seeker_.summaries_.push_back(
        {seeker_.polls_[polls_ - 1], waiting, static_cast<std::uint8_t>(g_->level),
         static_cast<std::uint8_t>(g_->taxisLeft), g_->passengerAboard == 1});
  }

  void keepSnapshot() {
    Snapshot& s = seeker_.snapshots_.emplace_back();
    s.polls = polls_;
    s.g = *g_;
    s.pixels = PackPixels(services_->screen);
    s.colour = services_->screen.CurrentColour();
    s.cursorRow = services_->screen.cursorRow;
    s.cursorColumn = services_->screen.cursorColumn;
    s.random = services_->random;
    const std::span<const Probe> read = seeker_.probes_->probes();
    s.probes.assign(read.begin(), read.end());
    s.scores = seeker_.readScores();
  }

  FrameSeeker& seeker_;
  int polls_;
  int stopAt_;
  bool firstRun_;
  bool frameEnded_ = true;
  long framesOfPlay_ = 0;
  double time_ = 0;
  GameState* g_ = nullptr;
  Services* services_ = nullptr;
  const ScreenId* running_ = nullptr;
};

struct FrameSeeker::Run {
  Run(FrameSeeker& seeker, int polls, int stopAt, bool firstRun)
      : player(seeker, polls, stopAt, firstRun), services(player, seeker.files_) {
    services.catalogue = seeker.catalogue_;
  }
  Player player;
  Services services;
  ScreenId running = ScreenId::ProgramStart;
};

FrameSeeker::FrameSeeker(const Script& script, std::string scores, int snapshotEvery,
                         const Catalogue& catalogue)
    : scores_(std::move(scores)),
      catalogue_(catalogue),
      snapshotEvery_(std::max(1, snapshotEvery)),
      g_(std::make_unique<GameState>()),
      previous_(std::make_unique<GameState>()),
      previousPixels_(std::make_unique<std::array<std::uint8_t, ScreenWidth * ScreenHeight>>()),
      probes_(std::make_unique<ProbeLog>()) {
  ScriptPlayer input(script);
  clocks_.emplace_back(0, input.clock());
  while (static_cast<int>(polls_.size()) < MaxFrames) {
    const InputItem item = input.next();
    if (item.kind == InputItem::End) break;
    polls_.push_back(item);
    if (input.clock() != clocks_.back().second) {
      clocks_.emplace_back(static_cast<int>(polls_.size()), input.clock());
    }
  }
  play(nullptr, -1);
}

FrameSeeker::~FrameSeeker() = default;

int FrameSeeker::snapshots() const {
  return static_cast<int>(snapshots_.size());
}

const Screen& FrameSeeker::screen() const {
  return run_->services.screen;
}

bool FrameSeeker::seek(int frame, bool fromSnapshot) {
  if (frame < 1 || frame > frames()) return false;
  // The last snapshot from before the end of the frame before, so that the run passes it.
  const auto after = std::upper_bound(snapshots_.begin(), snapshots_.end(), frame - 1,
                                      [](int f, const Snapshot& s) { return f < s.polls; });
  play(after == snapshots_.begin() || !fromSnapshot ? nullptr : &*std::prev(after), frame);
  frame_ = frame;
  return true;
}

void FrameSeeker::play(const Snapshot* from, int stopAt) {
  const bool firstRun = stopAt < 0;
  run_.reset();
  run_ = std::make_unique<Run>(*this, from ? from->polls : 0, stopAt, firstRun);
  Services& s = run_->services;
  probes_->clear();
  if (from) {
    *g_ = from->g;
    UnpackPixels(from->pixels, s.screen);
    s.screen.SetTextColour(from->colour);
    s.screen.cursorRow = from->cursorRow;
    s.screen.cursorColumn = from->cursorColumn;
    s.random = from->random;
    for (const Probe& p : from->probes) probes_->record(p.x, p.y, p.colour, p.rule);
    writeScores(from->scores);
  } else {
    *g_ = GameState{};
    writeScores(scores_);
  }
  s.screen.SetProbeLog(probes_.get());
  run_->player.watch(*g_, s, run_->running);

  // A snapshot is the top of a frame loop: entering the play screen again carries on from it.
  const ScreenId first = from ? ScreenId::PlayResume : ScreenId::ProgramStart;
  try {
    const ProgramEnd end = runProgram(*g_, s, first, &run_->running);
    waiting_ = end.waiting;
    run_->player.finish(end.waiting);
  } catch (const ErrorReport& report) {
    if (firstRun) error_ = report.what();
  }
}

std::string FrameSeeker::readScores() const {
  const std::string* bytes = files_.Find(HighScoreFileName);
  return bytes != nullptr ? *bytes : std::string();
}

// Empty bytes stand for no file at all (the program then stops with its error report).
void FrameSeeker::writeScores(const std::string& bytes) {
  if (bytes.empty()) {
    files_.Remove(HighScoreFileName);
  } else {
    files_.Put(HighScoreFileName, bytes);
  }
}

std::string FrameSeeker::frameJson() const {
  return StateJson(*g_, waiting_, FrameFields(frame_, polls_[frame_ - 1], *probes_));
}

}  // namespace hk
