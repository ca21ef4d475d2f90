#include "practice/play_session.hpp"

#include <utility>

#include "input/recorder.hpp"
#include "scores/high_scores.hpp"

namespace hk {

PlaySession::PlaySession(Backend& live, SessionInput first, bool fastFirst, SessionSetup setup,
                         std::optional<std::string> practiceScores)
    : input_(std::move(first)),
      fastFirst_(fastFirst),
      practice_(setup.practice),
      scores_(std::move(practiceScores)),
      backend_(live, input_, std::move(setup)),
      g_(std::make_unique<GameState>()) {}

ProgramEnd PlaySession::run() {
  long replay = input_.polls();
  bool fast = fastFirst_;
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
    backend_.beginRun(*g_, running_, replay, fast);
    const ProgramEnd end = runProgram(*g_, *services_, ScreenId::ProgramStart, &running_);
    backend_.endRun(*g_);
    if (!backend_.rewindAsked()) return end;
    replay = backend_.rewindTo();
    fast = true;
  }
}

void PlaySession::writeRecording(std::ostream& out) const {
  input_.write(out, practice_ ? PracticeHeading() : std::string(RecordingHeading));
}

std::string PlaySession::recording() const {
  return input_.text(practice_ ? PracticeHeading() : std::string(RecordingHeading));
}

}  // namespace hk
