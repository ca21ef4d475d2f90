/*
 * Runs the program from its start until a run ends with no rewind asked for. A rewind is a fresh
 * run: state and services are made anew, and the backend replays the kept input up to the poll it
 * chose.
 */
#include "practice/play_session.hpp"

#include <utility>

#include "input/recorder.hpp"
#include "scores/high_scores.hpp"

namespace hk {

// practice_ and servicesMade_ are copied out of `setup` before backend_ takes it by move, so they
// must stay declared ahead of backend_.
PlaySession::PlaySession(Backend& live, SessionInput first, std::optional<Script> paced,
                         SessionSetup setup, std::optional<std::string> practiceScores)
    : input_(std::move(first)),
      paced_(std::move(paced)),
      practice_(setup.practice),
      scores_(std::move(practiceScores)),
      servicesMade_(setup.servicesMade),
      backend_(live, input_, std::move(setup)),
      g_(std::make_unique<GameState>()) {}

ProgramEnd PlaySession::run() {
  long replay = input_.polls();
  for (;;) {
    services_.reset();
    *g_ = GameState{};
    running_ = ScreenId::ProgramStart;
    if (scores_) {
      // Every run of a practice session starts from the same table.
      files_.Remove(HighScoreFileName);
      if (!scores_->empty()) files_.Put(HighScoreFileName, *scores_);
      services_ = std::make_unique<Services>(backend_, files_);
    } else {
      services_ = std::make_unique<Services>(backend_);
    }
    if (servicesMade_) servicesMade_(*services_);
    // The exchange leaves paced_ empty, so a run after a rewind gets no script; a plain move would
    // leave the optional engaged.
    backend_.beginRun(*g_, running_, services_->catalogue, replay, std::exchange(paced_, {}));
    const ProgramEnd end = runProgram(*g_, *services_, ScreenId::ProgramStart, &running_);
    backend_.endRun(*g_);
    if (!backend_.rewindAsked()) return end;
    replay = backend_.rewindTo();
  }
}

std::string PlaySession::recording() const {
  return input_.text(practice_ ? PracticeHeading() : std::string(RecordingHeading));
}

}  // namespace hk
