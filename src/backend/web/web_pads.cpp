/*
 * Compares each controller's state with the one kept from the read before and queues key events
 * for the game. Read handles changes and the stick, QueueRepeats handles controls that stay held,
 * and both drop a control for which PadKeyItem gives no key. Gone empties a slot, which
 * QueueRepeats then passes over until the next Read.
 */
#include "backend/web/web_pads.hpp"

namespace hk {

namespace {

struct ButtonControl {
  StandardButton button;
  PadControl control;
};

constexpr ButtonControl ButtonControls[] = {
    {StandardUp, PadControl::Up},       {StandardDown, PadControl::Down},
    {StandardLeft, PadControl::Left},   {StandardRight, PadControl::Right},
    {StandardSouth, PadControl::South}, {StandardStart, PadControl::Start},
    {StandardBack, PadControl::Back},
};

bool Pressed(std::uint32_t buttons, StandardButton button) {
  return ((buttons >> button) & 1u) != 0;
}

}  // namespace

void WebPads::Read(int slot, std::uint32_t buttons, int stickX, int stickY, double now,
                   Awaiting what, std::deque<InputItem>& keys) {
  if (slot < 0 || slot >= WebPadSlots) return;
  Pad& pad = pads_[static_cast<std::size_t>(slot)];
  pad.present = true;
  const auto add = [&keys, what](const std::optional<PadControl>& control) {
    if (!control) return;
    if (const std::optional<InputItem> item = PadKeyItem(*control, what)) keys.push_back(*item);
  };
  for (const ButtonControl& b : ButtonControls) {
    const bool down = Pressed(buttons, b.button);
    // Only a change goes on, so pad.buttons must keep the old state until the loop ends: 0x1000
    // twice running passes nothing, then 0 passes the release of Up.
    if (down != Pressed(pad.buttons, b.button)) add(pad.keys.Button(b.control, down, now));
  }
  pad.buttons = buttons;
  add(pad.keys.StickX(stickX, now));
  add(pad.keys.StickY(stickY, now));
}

void WebPads::Gone(int slot) {
  if (slot < 0 || slot >= WebPadSlots) return;
  Pad& pad = pads_[static_cast<std::size_t>(slot)];
  pad.keys.ReleaseAll();
  // With no buttons remembered, one already down at the slot's next Read counts as a new press.
  pad.buttons = 0;
  pad.present = false;
}

void WebPads::QueueRepeats(double now, Awaiting what, std::deque<InputItem>& keys) {
  for (Pad& pad : pads_) {
    if (!pad.present) continue;
    const std::optional<PadControl> control = pad.keys.Repeat(now);
    if (!control) continue;
    if (const std::optional<InputItem> item = PadKeyItem(*control, what)) keys.push_back(*item);
  }
}

}  // namespace hk
