#pragma once
// A session in front of the live backend (a window or a page): the polls kept so far are
// replayed first, at full speed (no pacing, no sound, no pictures), then a script may play at
// the game's pace, and then the live input takes over; what the script and the live input give
// is kept. In a practice run the rewind key
// (backspace outside line input) ends the run, so that it can be played again from the start
// to a few seconds before. On the way it follows the levels for their splits, and puts the
// ghost's taxi of the same level and frame where the presentation draws.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "input/script_player.hpp"
#include "platform/backend/backend_relay.hpp"
#include "platform/backend/presentation_extras.hpp"
#include "platform/services.hpp"
#include "practice/best_splits.hpp"
#include "practice/ghost.hpp"
#include "practice/level_splits.hpp"
#include "practice/session_input.hpp"

namespace hk {

// How far one rewind steps back, in seconds of play, and how often a held key steps again.
constexpr double RewindSeconds = 3.0;
constexpr double RewindRepeatSeconds = 0.25;

struct SessionSetup {
  bool practice = false;                 // the rewind key works
  const GhostTrack* ghost = nullptr;     // drawn where `extras` says
  PresentationExtras* extras = nullptr;  // what the presentation shows beside the picture
  BestSplits* best = nullptr;            // the levels' best times, offered each level flown
  std::function<void()> bestChanged;     // keeps `best` where it is kept
  // What the options set in each run's services (the language), as they are made.
  std::function<void(Services&)> servicesMade;
};

class SessionBackend : public BackendRelay {
 public:
  SessionBackend(Backend& live, SessionInput& input, SessionSetup setup);

  // A run of the program begins with `g`, the screen routine `running` and the language of its
  // services: the first `replayPolls` polls of the input are replayed at full speed (the rest
  // of the input is dropped), then `paced` plays at the game's pace when given, then the live
  // input takes over.
  void beginRun(const GameState& g, const ScreenId& running, const Catalogue& catalogue,
                long replayPolls, std::optional<Script> paced = std::nullopt);
  // The run has ended with `g`.
  void endRun(const GameState& g);

  // The run ended for a rewind; the polls the next run replays.
  bool rewindAsked() const { return rewindTo_ >= 0; }
  long rewindTo() const { return rewindTo_; }
  // The run's levels so far.
  const LevelSplits& splits() const { return splits_; }
  bool replaying() const { return taken_ < replayPolls_; }

  InputItem pollInput() override;
  void waitForInput() override;
  double secondsSinceMidnight() override;
  void sleepUntil(double t) override;
  void present(const Screen& screen) override;
  void playTone(double hz, double soundSeconds, double silentSeconds) override;
  void paceFrame(double seconds) override;
  // While the kept input or a paced script plays, the live backend hears that a replay runs
  // (it neither pauses nor shows a wait); what the game waits for reaches it at the first live
  // poll.
  void setAwaiting(Awaiting what) override;

 private:
  bool quiet() const { return replaying(); }
  bool live() const { return !replaying() && !script_; }
  // Tells the live backend what it is to hear now, when that changed.
  void tellAwaiting();
  InputItem livePoll();
  void take(const InputItem& item);
  long rewindTarget() const;
  void levelsEnded(std::size_t before);
  void showGhost();

  SessionInput& input_;
  SessionSetup setup_;
  const GameState* g_ = nullptr;
  const ScreenId* running_ = nullptr;
  const Catalogue* catalogue_ = nullptr;
  LevelSplits splits_;

  long replayPolls_ = 0;
  std::optional<ScriptPlayer> script_;  // a script at the game's pace, once the input is replayed
  long taken_ = 0;                      // polls taken in this run
  bool liveTaken_ = false;              // a live poll has been taken in this run
  bool lastLiveIdle_ = false;
  bool lineInput_ = false;
  Awaiting awaiting_ = Awaiting::Nothing;  // what the game waits for now
  std::optional<Awaiting> told_;           // what the live backend heard last
  double playSeconds_ = 0;                 // seconds of play paced in this run
  std::vector<double> playAt_;  // for each poll of the input, the seconds of play before it
  long rewindTo_ = -1;
  double lastRewind_ = -1e9;     // the live clock at the last rewind
  bool nameEntryNoted_ = false;  // the status says what a practice run's name entry keeps
};

}  // namespace hk
