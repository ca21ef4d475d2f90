#include "practice/session_backend.hpp"

#include <algorithm>
#include <utility>

#include "platform/keys/keys.hpp"
#include "practice/practice_news.hpp"

namespace hk {

namespace {

// A replayed key wait at the game's pace passes its empty polls as frames of play would pass.
constexpr double ReplayedWaitSeconds = 0.004;

bool Flying(ScreenId running) {
  return running == ScreenId::PlayNewLevel || running == ScreenId::PlayResume;
}

}  // namespace

SessionBackend::SessionBackend(Backend& live, SessionInput& input, SessionSetup setup)
    : BackendRelay(live), input_(input), setup_(std::move(setup)) {}

void SessionBackend::beginRun(const GameState& g, const ScreenId& running,
                              const Catalogue& catalogue, long replayPolls,
                              std::optional<Script> paced) {
  g_ = &g;
  running_ = &running;
  catalogue_ = &catalogue;
  input_.cut(replayPolls);
  replayPolls_ = input_.polls();
  if (static_cast<long>(playAt_.size()) > replayPolls_) {
    playAt_.resize(static_cast<std::size_t>(replayPolls_));
  }
  if (paced) {
    script_.emplace(std::move(*paced));
  } else {
    script_.reset();
  }
  taken_ = 0;
  liveTaken_ = false;
  lastLiveIdle_ = false;
  playSeconds_ = 0;
  rewindTo_ = -1;
  splits_ = LevelSplits{};
  if (setup_.extras != nullptr) setup_.extras->ghost = GhostMark{};
  tellAwaiting();
}

void SessionBackend::endRun(const GameState& g) {
  splits_.end(g);
  if (setup_.extras != nullptr) setup_.extras->ghost = GhostMark{};
}

InputItem SessionBackend::pollInput() {
  if (replaying()) {
    // Over in a moment: what the live backend has meanwhile waits for the first live poll.
    const InputItem item = input_.poll(taken_);
    lastLiveIdle_ = false;
    take(item);
    return item;
  }
  if (rewindAsked()) return {InputItem::End, 0, 0};
  if (script_) {
    // The live backend still sees every poll (its window events, a close, a stop signal); its
    // keys are not the game's while the script plays.
    if (inner().pollInput().kind == InputItem::End) return {InputItem::End, 0, 0};
    const InputItem item = script_->next();
    if (item.kind != InputItem::End) {
      input_.addPoll(item);
      lastLiveIdle_ = false;
      take(item);
      return item;
    }
    // The script is used up: the live input takes over at this very poll.
    script_.reset();
  }
  return livePoll();
}

InputItem SessionBackend::livePoll() {
  tellAwaiting();
  InputItem item = inner().pollInput();
  if (item.kind == InputItem::End) return item;
  // The name entry of a practice run is shown as the rules show it; what it keeps is said
  // outside the picture, once the player is at it.
  if (setup_.practice && lineInput_ && *running_ == ScreenId::CheckHighScores && !nameEntryNoted_ &&
      setup_.extras != nullptr) {
    nameEntryNoted_ = true;
    setup_.extras->setStatus(PracticeNameNews(*catalogue_));
  }
  if (setup_.practice && !lineInput_ && item.kind == InputItem::Key &&
      item.character == KeyBackspace) {
    // A held key comes again with the repeat; it steps back again at a pace one can follow.
    const double now = inner().now();
    if (now - lastRewind_ >= RewindRepeatSeconds) {
      lastRewind_ = now;
      const long to = rewindTarget();
      input_.cut(to);
      input_.note("rewound: polls " + std::to_string(to + 1) + " to " + std::to_string(taken_) +
                  " taken back");
      rewindTo_ = to;
      if (setup_.extras != nullptr) setup_.extras->ghost = GhostMark{};
      return {InputItem::End, 0, 0};
    }
    item = {InputItem::Idle, 0, 0};
  }
  input_.addPoll(item);
  liveTaken_ = true;
  lastLiveIdle_ = item.kind == InputItem::Idle;
  take(item);
  return item;
}

void SessionBackend::take(const InputItem&) {
  if (static_cast<long>(playAt_.size()) <= taken_) playAt_.push_back(playSeconds_);
  const std::size_t ended = splits_.splits().size();
  splits_.poll(*running_, *g_);
  ++taken_;
  if (!replaying()) levelsEnded(ended);
}

long SessionBackend::rewindTarget() const {
  // Nothing flown yet: back to the start.
  if (playSeconds_ <= 0) return 0;
  // The last poll taken no later in play than three seconds ago (never before the start).
  // (A frame's length summed is a little off whole milliseconds: the margin takes the frame
  // that began just three seconds ago.)
  const double to = std::max(0.0, playSeconds_ - RewindSeconds + 1e-9);
  const auto first = playAt_.begin();
  const auto last = first + std::min<long>(taken_, static_cast<long>(playAt_.size()));
  const auto after = std::upper_bound(first, last, to);
  return std::max<long>(0, static_cast<long>(after - first) - 1);
}

void SessionBackend::levelsEnded(std::size_t before) {
  const std::vector<LevelSplit>& all = splits_.splits();
  for (std::size_t i = before; i < all.size(); ++i) {
    if (!all[i].finished) continue;
    long bestBefore = 0;
    if (setup_.best != nullptr) {
      bestBefore = setup_.best->offer(all[i].level, all[i].frames);
      if (setup_.best->best(all[i].level) != bestBefore && setup_.bestChanged) {
        setup_.bestChanged();
      }
    }
    if (setup_.extras != nullptr) {
      setup_.extras->setStatus(SplitNews(*catalogue_, all[i], bestBefore));
    }
  }
}

void SessionBackend::waitForInput() {
  if (replaying()) return;
  if (script_) {
    inner().sleepUntil(inner().now() + ReplayedWaitSeconds);
    return;
  }
  if (lastLiveIdle_) {
    // The empty poll before a key wait's sleep is not kept, as the recorder does not keep it:
    // a replay passes over those anyway.
    lastLiveIdle_ = false;
    input_.takeBackIdle();
    splits_.takeBack();
    --taken_;
    playAt_.resize(static_cast<std::size_t>(taken_));
  }
  inner().waitForInput();
}

double SessionBackend::secondsSinceMidnight() {
  // Until the first live poll the clock is the one kept, as a script's clock stays until the
  // poll after its end.
  if (replaying() || (!liveTaken_ && !script_ && replayPolls_ > 0)) {
    return input_.clockAfter(taken_);
  }
  const double seconds = script_ ? script_->clock() : inner().secondsSinceMidnight();
  input_.readClock(seconds);
  return seconds;
}

void SessionBackend::sleepUntil(double t) {
  if (!quiet()) inner().sleepUntil(t);
}

void SessionBackend::present(const Screen& screen) {
  if (quiet()) return;
  showGhost();
  inner().present(screen);
}

void SessionBackend::playTone(double hz, double soundSeconds, double silentSeconds) {
  if (!quiet()) inner().playTone(hz, soundSeconds, silentSeconds);
}

void SessionBackend::paceFrame(double seconds) {
  splits_.framePlayed();
  playSeconds_ += seconds;
  if (!quiet()) inner().paceFrame(seconds);
}

void SessionBackend::setAwaiting(Awaiting what) {
  awaiting_ = what;
  lineInput_ = what == Awaiting::Line;
  if (!lineInput_) nameEntryNoted_ = false;
  tellAwaiting();
}

void SessionBackend::tellAwaiting() {
  const Awaiting heard = live() ? awaiting_ : Awaiting::Replay;
  if (told_ == heard) return;
  told_ = heard;
  inner().setAwaiting(heard);
}

void SessionBackend::showGhost() {
  if (setup_.extras == nullptr) return;
  GhostMark mark;
  if (setup_.ghost != nullptr && Flying(*running_)) {
    if (const GhostPlace* p = setup_.ghost->at(splits_.level(), splits_.framesOfPlay())) {
      mark = {true, p->x, p->y, p->facing};
    }
  }
  setup_.extras->ghost = mark;
}

}  // namespace hk
