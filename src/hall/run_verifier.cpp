#include "hall/run_verifier.hpp"

#include <chrono>
#include <memory>
#include <sstream>
#include <utility>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "hall/sha256.hpp"
#include "hall/shipped_scores.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "input/script.hpp"
#include "input/script_player.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/files/memory_files.hpp"
#include "platform/services.hpp"
#include "program/dispatcher.hpp"

namespace hk {

namespace {

// The first line of every cut script, in place of the recorder's own (which names the
// version): the same keys make the same run whichever build wrote them.
constexpr std::string_view RunHeading = "# holvikiituri run\n";
constexpr std::string_view PracticeHeading = "# holvikiituri practice run\n";

// Polls between two looks at the clock.
constexpr std::uint64_t ClockEvery = 4096;

enum class Stop { None, GameEnded, ScriptEnded, Quit, TooLong, TooSlow };

bool InPlay(ScreenId id) {
  return id == ScreenId::LevelStart || id == ScreenId::PlayNewLevel || id == ScreenId::PlayResume ||
         id == ScreenId::Crash;
}

// The script's input, watched: where the first game starts and ends, and how many polls the
// recording of it holds. It counts the way the recorder writes: a key wait's empty poll is
// taken back, unless a clock reading has written the idles out before it.
class RunWatch : public Backend {
 public:
  RunWatch(Script script, const GameState& g, const ScreenId& running, const RunLimits& limits)
      : player_(std::move(script)),
        g_(g),
        running_(running),
        limits_(limits),
        deadline_(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(limits.seconds))) {}

  InputItem pollInput() override {
    if (stop_ == Stop::None) stop_ = whereNow();
    if (stop_ != Stop::None) return {InputItem::End, 0, 0};
    const InputItem item = player_.next();
    if (item.kind == InputItem::End) {
      stop_ = Stop::ScriptEnded;
      return item;
    }
    ++polls_;
    ++counted_;
    if (item.kind == InputItem::Idle) {
      ++pendingIdles_;
      lastIdle_ = true;
    } else {
      pendingIdles_ = 0;
      lastIdle_ = false;
    }
    return item;
  }
  void waitForInput() override {
    if (lastIdle_ && pendingIdles_ > 0) {
      --counted_;
      --pendingIdles_;
    }
    lastIdle_ = false;
  }
  double secondsSinceMidnight() override {
    pendingIdles_ = 0;
    return player_.clock();
  }
  double now() override { return time_; }
  void sleepUntil(double t) override {
    if (t > time_) time_ = t;
  }
  void present(const Screen&) override {}
  void playTone(double, double, double) override {}
  void paceFrame(double) override {}
  void setAwaiting(Awaiting) override {}

  Stop stop() const { return stop_; }
  bool started() const { return started_; }
  ScreenId endScreen() const { return endScreen_; }
  int startLevel() const { return startLevel_; }
  std::uint64_t choice() const { return choice_; }
  std::uint64_t counted() const { return counted_; }

 private:
  // Where the program stands at this poll.
  Stop whereNow() {
    if (polls_ % ClockEvery == 0 && std::chrono::steady_clock::now() > deadline_) {
      return Stop::TooSlow;
    }
    if (polls_ >= limits_.maxPolls) return Stop::TooLong;
    const ScreenId id = running_;
    if (!started_) {
      if (id != ScreenId::LevelStart)
        return counted_ >= limits_.maxFrames ? Stop::TooLong : Stop::None;
      // The poll before this one was the menu's choice.
      started_ = true;
      choice_ = counted_;
      startLevel_ = static_cast<int>(g_.level);
    }
    if (!InPlay(id)) {
      endScreen_ = id;
      return id == ScreenId::GameOver || id == ScreenId::Completion ? Stop::GameEnded : Stop::Quit;
    }
    return counted_ - choice_ >= limits_.maxFrames ? Stop::TooLong : Stop::None;
  }

  ScriptPlayer player_;
  const GameState& g_;
  const ScreenId& running_;
  RunLimits limits_;
  std::chrono::steady_clock::time_point deadline_;
  double time_ = 0;
  Stop stop_ = Stop::None;
  std::uint64_t polls_ = 0;    // every poll that found input
  std::uint64_t counted_ = 0;  // the polls the recording holds
  std::uint64_t pendingIdles_ = 0;
  bool lastIdle_ = false;
  bool started_ = false;
  std::uint64_t choice_ = 0;
  int startLevel_ = 0;
  ScreenId endScreen_ = ScreenId::Stopped;
};

// Characters of text lines that a recording cannot write back as they were: code 0 is no key
// to the recorder and code 10 would end the line. A parsed script keeps no line numbers, so
// the text lines are parsed again one by one for the message to name the line.
std::string UnrecordableText(std::string_view scriptText) {
  std::uint64_t number = 0;
  while (!scriptText.empty()) {
    ++number;
    const std::size_t end = scriptText.find('\n');
    const std::string_view line = scriptText.substr(0, end);
    scriptText.remove_prefix(end == std::string_view::npos ? scriptText.size() : end + 1);
    Script one;
    std::string error;
    if (line.find("text") == std::string_view::npos || !ParseScript(line, one, error)) continue;
    for (const char c : one.text) {
      if (c == '\0' || c == '\n') {
        return "line " + std::to_string(number) + ": text: code " +
               std::to_string(static_cast<int>(c)) + " cannot be kept in a recording";
      }
    }
  }
  return {};
}

// The polls a script holds: every idle and key, every character of a text line.
std::uint64_t PollsOf(const Script& script) {
  std::uint64_t polls = 0;
  for (const ScriptItem& item : script.items) {
    if (item.kind != ScriptItem::Clock) polls += item.count;
  }
  return polls;
}

RunOutcome Refused(RunVerdict verdict, std::string message) {
  RunOutcome outcome;
  outcome.verdict = verdict;
  outcome.message = std::move(message);
  return outcome;
}

}  // namespace

bool IsPracticeRecording(std::string_view scriptText) {
  std::string_view first = scriptText.substr(0, scriptText.find('\n'));
  if (first.empty() || first.front() != '#') return false;
  std::string lower(first);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find("practice") != std::string::npos;
}

RunOutcome VerifyRun(std::string_view scriptText, const RunLimits& limits) {
  Script script;
  std::string error;
  if (!ParseScript(std::string(scriptText), script, error)) {
    return Refused(RunVerdict::Malformed, error);
  }
  error = UnrecordableText(scriptText);
  if (!error.empty()) return Refused(RunVerdict::Malformed, error);

  auto g = std::make_unique<GameState>();
  ScreenId running = ScreenId::ProgramStart;
  RunWatch watch(std::move(script), *g, running, limits);
  std::ostringstream written;
  InputRecorder recorder(written);
  RecordingBackend recording(watch, recorder);
  // The run's own taxi.top, as the game ships it: runs on other threads have theirs.
  MemoryFiles files;
  files.Put("taxi.top", std::string(ShippedScores()));
  // The services hold the whole surface; keep them off the stack.
  auto services = std::make_unique<Services>(recording, files);
  try {
    runProgram(*g, *services, ScreenId::ProgramStart, &running);
  } catch (const ErrorReport& report) {
    return Refused(RunVerdict::Failed, report.what());
  }
  recorder.Finish();

  switch (watch.stop()) {
    case Stop::GameEnded:
      break;
    case Stop::Quit:
      return Refused(RunVerdict::NoWholeGame, "the first game was quit before its end");
    case Stop::TooLong:
      return Refused(RunVerdict::NoWholeGame,
                     "no whole game within " + std::to_string(limits.maxFrames) + " frames");
    case Stop::TooSlow:
      return Refused(RunVerdict::TooSlow, "the replay took longer than the hall allows");
    case Stop::None:
    case Stop::ScriptEnded:
      return Refused(RunVerdict::NoWholeGame, watch.started()
                                                  ? "the script ends before its first game does"
                                                  : "the script starts no game");
  }

  RunOutcome outcome;
  outcome.verdict = RunVerdict::Verified;
  outcome.practice = IsPracticeRecording(scriptText);
  std::string body = written.str();
  body.erase(0, body.find('\n') + 1);
  outcome.script = std::string(outcome.practice ? PracticeHeading : RunHeading) + body;
  outcome.score = g->money;
  outcome.level = watch.endScreen() == ScreenId::Completion ? 26 : static_cast<int>(g->level);
  outcome.start = watch.startLevel();
  outcome.frames = watch.counted() - watch.choice();
  outcome.lastFrame = watch.counted();
  // The cut script must hold the polls that were counted, or its frames would not be these.
  Script cut;
  if (!ParseScript(outcome.script, cut, error) || PollsOf(cut) != outcome.lastFrame) {
    return Refused(RunVerdict::Failed, "the run could not be written again from its polls");
  }
  outcome.sha256 = Sha256Hex(outcome.script);
  return outcome;
}

}  // namespace hk
