/*
 * Turns polls, key waits and clock readings into script lines, holding back one key or text line
 * and the count of empty polls after it so that repeats join. What cannot join writes out the held
 * line before the idles, keeping the order of events. The destructor still writes to the stream,
 * which must outlive the recorder.
 */
#include "input/recorder.hpp"

#include <string_view>

#include "input/key_names.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/float_text.hpp"

namespace hk {

InputRecorder::InputRecorder(std::ostream& out, std::string_view heading) : out_(out) {
  out_ << "# " << heading << '\n';
}

InputRecorder::~InputRecorder() {
  Finish();
}

void InputRecorder::flushOpen() {
  if (open_ == Open::Key) {
    out_ << "key " << openName_;
    // A count of 1 is left out, since the reader takes a key without a count as one press.
    if (openCount_ > 1) out_ << ' ' << openCount_;
    out_ << '\n';
  } else if (open_ == Open::Text) {
    out_ << "text " << openName_ << '\n';
  }
  open_ = Open::None;
  openName_.clear();
  openCount_ = 0;
}

void InputRecorder::flushIdles() {
  if (idles_ > 0) out_ << "idle " << idles_ << '\n';
  idles_ = 0;
}

void InputRecorder::Poll(const InputItem& item) {
  lastPollIdle_ = false;
  if (item.kind == InputItem::End) return;
  if (item.kind == InputItem::Idle) {
    ++idles_;
    lastPollIdle_ = true;
    return;
  }
  const char* name = ScriptKeyName(item);
  if (name == nullptr && item.character == 0) {
    // An extended key that scripts cannot name; the game ignores such keys everywhere.
    return;
  }
  // These idles came after the open line, so they end it: up, two idles, up gives "key up", "idle
  // 2", "key up".
  if (idles_ > 0) {
    flushOpen();
    flushIdles();
  }
  if (name != nullptr) {
    if (open_ == Open::Key && openName_ == name) {
      ++openCount_;
      return;
    }
    flushOpen();
    open_ = Open::Key;
    openName_ = name;
    openCount_ = 1;
    return;
  }
  if (open_ != Open::Text) {
    flushOpen();
    open_ = Open::Text;
  }
  AppendUtf8(openName_, Cp437ToUnicode(item.character));
}

void InputRecorder::KeyWait() {
  // Clock may have written the idles out since that poll, and a count of 0 would wrap; clearing
  // the flag takes each poll back only once.
  if (lastPollIdle_ && idles_ > 0) --idles_;
  lastPollIdle_ = false;
}

void InputRecorder::Clock(double seconds) {
  flushOpen();
  flushIdles();
  // Fixed-point always: the script reader takes no exponent, and a reading just after
  // midnight would be shortest as 1e-05. The room fits every double in fixed form.
  char buffer[400];
  const char* end = WriteFloat(buffer, buffer + sizeof buffer, seconds, FloatForm::Fixed);
  if (end == nullptr) end = buffer;
  out_ << "clock " << std::string_view(buffer, static_cast<std::size_t>(end - buffer)) << '\n';
}

void InputRecorder::Comment(std::string_view text) {
  flushOpen();
  flushIdles();
  lastPollIdle_ = false;
  out_ << "# " << text << '\n';
}

void InputRecorder::Finish() {
  flushOpen();
  flushIdles();
  out_.flush();
}

}  // namespace hk
