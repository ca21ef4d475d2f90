/*
 * Keeps one entry per open controller, each with its own PadKeys, so that two controllers do not
 * mix their held controls. An event finds its entry by SDL's instance id, a button is turned into
 * a control, and PadKeys decides whether the event counts as a press. Repeats are polled with
 * queueRepeats, on the same MonotonicSeconds clock that times the presses.
 */
#include "backend/sdl/sdl_pads.hpp"

#include <algorithm>

#include "backend/window/frame_pacer.hpp"

namespace hk {

namespace {

// The button of the key map, for the buttons that are not the D-pad's.
std::optional<PadButton> MappedButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:  // the south button, whatever its label
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The D-pad's directions are fixed; the other buttons go through the key map, and one without a
// control gives nothing.
std::optional<PadControl> SdlPads::buttonControl(Uint8 button) const {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadControl::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadControl::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadControl::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadControl::Right;
    default:
      break;
  }
  if (const std::optional<PadButton> mapped = MappedButton(button)) {
    return PadButtonControl(map_, *mapped);
  }
  return std::nullopt;
}

SdlPads::~SdlPads() {
  // SDL must still be running here: SdlBackend declares its input after the session, so the input
  // is destroyed first.
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
}

void SdlPads::open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  // The device index can shift as controllers come and go; later events name the instance id
  // instead.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const Pad& pad : pads_) {
    if (pad.id == id) {
      SDL_GameControllerClose(controller);  // already open: SDL counts the opens
      return;
    }
  }
  pads_.push_back({controller, id, PadKeys{}});
}

void SdlPads::close(SDL_JoystickID id) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (it->id == id) {
      // The held state goes with the entry, so a controller pulled out in mid-press stops
      // repeating.
      SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      return;
    }
  }
}

std::optional<PadControl> SdlPads::handleEvent(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // Here `which` is a device index; in the removal, axis and button events it is an instance id.
    open(e.cdevice.which);
    return std::nullopt;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    close(e.cdevice.which);
    return std::nullopt;
  }
  const SDL_JoystickID id = e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which;
  auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  if (pad == pads_.end()) return std::nullopt;
  const double now = MonotonicSeconds();
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) return pad->keys.StickX(e.caxis.value, now);
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) return pad->keys.StickY(e.caxis.value, now);
    // The right stick and the triggers play no part.
    return std::nullopt;
  }
  const std::optional<PadControl> control = buttonControl(e.cbutton.button);
  if (!control) return std::nullopt;
  // Releases are passed on too, so that PadKeys learns when a control is let go.
  return pad->keys.Button(*control, e.type == SDL_CONTROLLERBUTTONDOWN, now);
}

void SdlPads::releaseAll() {
  for (Pad& pad : pads_) pad.keys.ReleaseAll();
}

void SdlPads::queueRepeats(std::vector<PadControl>& controls) {
  if (pads_.empty()) return;
  const double now = MonotonicSeconds();
  // At most one repeat per controller and call, added after what the vector already holds.
  for (Pad& pad : pads_) {
    if (auto control = pad.keys.Repeat(now)) controls.push_back(*control);
  }
}

std::optional<double> SdlPads::untilNextRepeat() const {
  std::optional<double> next;
  for (const Pad& pad : pads_) {
    // The earliest wins: due at 8.4 and 8.25 with the clock at 8.2 gives 0.05, and an overdue
    // repeat gives a negative wait.
    if (auto due = pad.keys.NextRepeat()) next = next ? std::min(*next, *due) : *due;
  }
  if (next) return *next - MonotonicSeconds();
  return std::nullopt;
}

}  // namespace hk
