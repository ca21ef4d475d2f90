#pragma once
// The headless backend: input scripts in, PNG and JSON dumps out; no window, no sound, no pacing.
#include <string>
#include <vector>

#include "game/game_state.hpp"
#include "platform/backend.hpp"
#include "platform/screen.hpp"

namespace hk {

// One item of an input script, after parsing.
struct ScriptItem {
  enum Kind { Idle, Key, Clock } kind = Idle;
  std::uint32_t count = 1;     // idle N, key NAME N
  std::uint8_t character = 0;  // key: character code (0 for extended keys)
  std::uint8_t scan = 0;       // key: scan code for extended keys
  double seconds = 0;          // clock S
  int line = 0;                // line of the script it came from
};

struct Script {
  std::vector<ScriptItem> items;
};

// Parses an input script. On a malformed line returns false and sets `error` to a message that
// names the line.
bool ParseScript(const std::string& text, Script& script, std::string& error);
// Reads and parses the script file at `path`; on failure `error` says what went wrong, naming
// the file (and the line).
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Script script);
  InputItem pollInput() override;
  void waitForInput() override {}
  double secondsSinceMidnight() override { return clock_; }
  double now() override { return time_; }
  void sleepUntil(double t) override;
  void present(const Screen&) override {}
  void playTone(double, double, double) override {}
  void paceFrame(float) override {}
  void setLineInput(bool) override {}

 private:
  void applyClockLines();
  Script script_;
  std::size_t next_ = 0;
  std::uint32_t usedOfItem_ = 0;
  double clock_ = 0;
  double time_ = 0;
};

// 640 x 480 indexed PNG, colour type 3, bit depth 8, the 16-colour PLTE. Returns false on failure.
bool WriteScreenPng(const Screen& screen, const std::string& path);
// One JSON object: every GameState field, highScores and the waiting screen's routine name.
std::string StateJson(const GameState& g, ScreenId waiting);
bool WriteStateJson(const GameState& g, ScreenId waiting, const std::string& path);

}  // namespace hk
