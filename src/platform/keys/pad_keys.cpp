#include "platform/keys/pad_keys.hpp"

#include "platform/keys/keys.hpp"

namespace hk {

namespace {

std::size_t Index(PadControl control) {
  return static_cast<std::size_t>(control);
}

}  // namespace

InputItem PadKeyItem(PadControl control) {
  switch (control) {
    case PadControl::Up:
      return InputItem::Extended(ScanUp);
    case PadControl::Down:
      return InputItem::Extended(ScanDown);
    case PadControl::Left:
      return InputItem::Extended(ScanLeft);
    case PadControl::Right:
      return InputItem::Extended(ScanRight);
    case PadControl::South:
      return {InputItem::Key, KeySpace, 0};
    case PadControl::Start:
      return {InputItem::Key, KeyEnter, 0};
    case PadControl::LeftShoulder:
      return {InputItem::Key, KeyBackspace, 0};
    case PadControl::Back:
      break;
  }
  return {InputItem::Key, 'q', 0};
}

std::optional<InputItem> PadKeys::change(PadControl control, const Held& now, double at) {
  Held& held = held_[Index(control)];
  const bool was = held.button || held.stick;
  held = now;
  const bool is = held.button || held.stick;
  if (is && !was) {
    repeating_ = control;
    nextRepeat_ = at + PadFirstRepeatSeconds;
    return PadKeyItem(control);
  }
  if (was && !is && repeating_ == control) repeating_.reset();
  return std::nullopt;
}

std::optional<InputItem> PadKeys::Button(PadControl control, bool down, double now) {
  Held held = held_[Index(control)];
  held.button = down;
  return change(control, held, now);
}

std::optional<InputItem> PadKeys::stick(PadControl negative, PadControl positive, int position,
                                        double at) {
  const auto pushed = [&](PadControl control, int toward) {
    const bool was = held_[Index(control)].stick;
    if (toward >= StickPressLevel) return true;
    if (toward < StickReleaseLevel) return false;
    return was;
  };
  Held minus = held_[Index(negative)], plus = held_[Index(positive)];
  minus.stick = pushed(negative, -position);
  plus.stick = pushed(positive, position);
  // The direction let go first, so that a quick swing from one side to the other leaves the
  // new side repeating.
  if (!minus.stick) change(negative, minus, at);
  if (!plus.stick) change(positive, plus, at);
  std::optional<InputItem> item;
  if (minus.stick) item = change(negative, minus, at);
  if (plus.stick) item = change(positive, plus, at);
  return item;
}

std::optional<InputItem> PadKeys::StickX(int position, double now) {
  return stick(PadControl::Left, PadControl::Right, position, now);
}

std::optional<InputItem> PadKeys::StickY(int position, double now) {
  return stick(PadControl::Up, PadControl::Down, position, now);
}

void PadKeys::ReleaseAll() {
  held_ = {};
  repeating_.reset();
}

std::optional<InputItem> PadKeys::Repeat(double now) {
  if (!repeating_ || now < nextRepeat_) return std::nullopt;
  nextRepeat_ += PadRepeatSeconds;
  if (nextRepeat_ <= now) nextRepeat_ = now + PadRepeatSeconds;
  return PadKeyItem(*repeating_);
}

std::optional<double> PadKeys::NextRepeat() const {
  if (!repeating_) return std::nullopt;
  return nextRepeat_;
}

}  // namespace hk
