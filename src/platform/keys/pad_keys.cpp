/*
 * Turns button and stick states into presses and repeats. Button, StickX and StickY build the new
 * state of a control and pass it to change, which compares it with the stored one and reports only
 * a control going down. The results are controls, not keys: PadKeyItem gives the key, which for
 * Start depends on what is awaited.
 */
#include "platform/keys/pad_keys.hpp"

#include "platform/keys/keys.hpp"

namespace hk {

namespace {

std::size_t Index(PadControl control) {
  return static_cast<std::size_t>(control);
}

bool Repeats(PadControl control) {
  return control != PadControl::Start && control != PadControl::Back;
}

}  // namespace

std::optional<InputItem> PadKeyItem(PadControl control, Awaiting what) {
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
      return InputItem::Character(KeySpace);
    case PadControl::Back:
      return InputItem::Character('q');
    case PadControl::Start:
      break;
  }
  // Only Start gets here; the other controls have returned above.
  switch (what) {
    case Awaiting::Choice:
    case Awaiting::GoOn:
      return InputItem::Character(KeySpace);
    case Awaiting::Line:
      return InputItem::Character(KeyEnter);
    case Awaiting::Nothing:
    case Awaiting::Flight:
    case Awaiting::Replay:
      break;
  }
  return std::nullopt;
}

std::optional<PadControl> PadKeys::change(PadControl control, const Held& now, double at) {
  Held& held = held_[Index(control)];
  // A control is held while either source holds it, so pushing the stick right with the D-pad
  // already right is no second press.
  const bool was = held.button || held.stick;
  held = now;
  const bool is = held.button || held.stick;
  const auto id = static_cast<std::uint32_t>(control);
  if (is && !was) {
    // Start and Back are passed on too, as their press must stop the repeat of an arrow held
    // before.
    repeat_.Press(id, at, Repeats(control));
    return control;
  }
  if (was && !is) repeat_.Release(id);
  return std::nullopt;
}

std::optional<PadControl> PadKeys::Button(PadControl control, bool down, double now) {
  Held held = held_[Index(control)];
  held.button = down;
  return change(control, held, now);
}

std::optional<PadControl> PadKeys::stick(PadControl negative, PadControl positive, int position,
                                         double at) {
  // Between the two levels the old state stays: a stick pressed at 16500 is still held at 13000,
  // while one coming from rest is not.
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
  std::optional<PadControl> pressed;
  // At most one side is set, as position and -position cannot both reach StickReleaseLevel, so the
  // second assignment never overwrites a press.
  if (minus.stick) pressed = change(negative, minus, at);
  if (plus.stick) pressed = change(positive, plus, at);
  return pressed;
}

std::optional<PadControl> PadKeys::StickX(int position, double now) {
  return stick(PadControl::Left, PadControl::Right, position, now);
}

std::optional<PadControl> PadKeys::StickY(int position, double now) {
  return stick(PadControl::Up, PadControl::Down, position, now);
}

void PadKeys::ReleaseAll() {
  held_ = {};
  repeat_.ReleaseAll();
}

std::optional<PadControl> PadKeys::Repeat(double now) {
  if (auto id = repeat_.Repeat(now)) return static_cast<PadControl>(*id);
  return std::nullopt;
}

}  // namespace hk
