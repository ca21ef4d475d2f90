#pragma once
// Writes the input the game takes as an input script that a headless run can replay: runs of
// empty polls as "idle N", keys as "key NAME [N]" or "text ...", clock readings as "clock S".
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/backend/backend.hpp"

namespace hk {

// The first line of a recording, after "# ".
inline constexpr std::string_view RecordingHeading = "holvikiituri " HK_VERSION " input script";

class InputRecorder {
 public:
  // Writes the heading comment at once: "# " and `heading`.
  explicit InputRecorder(std::ostream& out, std::string_view heading = RecordingHeading);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // One poll result as the game took it. End is not input and is not written.
  void Poll(const InputItem& item);
  // The last poll was the empty poll of a key wait (it is followed by a sleep on the backend).
  // A replay passes over those anyway, so it is taken back.
  void KeyWait();
  // The game read the clock; the reading applies from the next poll on.
  void Clock(double seconds);
  // A comment line (`text` is one line) after what was taken so far.
  void Comment(std::string_view text);
  // Writes whatever is pending; the script is then complete.
  void Finish();

 private:
  enum class Open { None, Key, Text };
  void flushOpen();
  void flushIdles();

  std::ostream& out_;
  Open open_ = Open::None;
  std::string openName_;  // Key: the key's name; Text: the characters as UTF-8
  std::uint32_t openCount_ = 0;
  std::uint32_t idles_ = 0;  // empty polls after the open line
  bool lastPollIdle_ = false;
};

}  // namespace hk
