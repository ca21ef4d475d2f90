// Game controllers in the real window backend, driven by SDL's virtual joysticks under the
// dummy video driver (no display needed): a press, a hold with its repeats, a release, an
// unplug and a new controller, and the recording of it all as an input script.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "backend/sdl/sdl_backend.hpp"
#include "input/recorder.hpp"
#include "input/recording_backend.hpp"
#include "platform/backend/backend_relay.hpp"
#include "platform/keys/keys.hpp"
#include "platform/keys/pad_keys.hpp"
#include "support/headless_play.hpp"

namespace hk {
namespace {

struct TimedKey {
  double at;
  InputItem key;
};

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asked for explicitly, so the game takes the dummy driver as it is.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No window of the dummy driver has the focus, which SDL otherwise asks of controllers.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    WindowOptions options;
    options.scale = 1;
    options.mute = true;
    backend_ = std::make_unique<SdlBackend>(options);
    recording_ = std::make_unique<RecordingBackend>(*backend_, recorder_);
  }

  // Plugs in a virtual controller with every button and axis, and waits until the game has it.
  SDL_Joystick* Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    EXPECT_TRUE(Poll(0.1).empty());
    return joystick;
  }

  void Unplug(SDL_Joystick* joystick) {
    const int index = DeviceIndex(joystick);
    SDL_JoystickClose(joystick);
    EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  }

  static int DeviceIndex(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
  }

  // Polls as play does, once every 4 ms, for `seconds`; the keys taken, timed from the start.
  std::vector<TimedKey> Poll(double seconds) {
    std::vector<TimedKey> keys;
    const double start = MonotonicSeconds();
    while (MonotonicSeconds() - start < seconds) {
      const InputItem item = recording_->pollInput();
      if (item.kind == InputItem::Key) keys.push_back({MonotonicSeconds() - start, item});
      SDL_Delay(4);
    }
    return keys;
  }

  std::ostringstream script_;
  InputRecorder recorder_{script_};
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<RecordingBackend> recording_;
};

bool Is(const InputItem& item, const InputItem& key) {
  return item.kind == InputItem::Key && item.character == key.character && item.scan == key.scan;
}

TEST_F(PadTest, PressHoldReleaseUnplugAndRecord) {
  SDL_Joystick* pad = Plug();

  // A press: one key, at once; Start's follows what the game awaits.
  const struct {
    SDL_GameControllerButton button;
    Awaiting awaiting;
    PadControl control;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, Awaiting::Flight, PadControl::South},
      {SDL_CONTROLLER_BUTTON_START, Awaiting::Choice, PadControl::Start},
      {SDL_CONTROLLER_BUTTON_START, Awaiting::Line, PadControl::Start},
      {SDL_CONTROLLER_BUTTON_BACK, Awaiting::Flight, PadControl::Back},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Awaiting::Choice, PadControl::Down},
      {SDL_CONTROLLER_BUTTON_B, Awaiting::Flight, PadControl::South},  // not a control: no key
  };
  for (const auto& b : buttons) {
    backend_->setAwaiting(b.awaiting);
    SDL_JoystickSetVirtualButton(pad, b.button, 1);
    const std::vector<TimedKey> pressed = Poll(0.1);
    SDL_JoystickSetVirtualButton(pad, b.button, 0);
    const std::vector<TimedKey> released = Poll(0.05);
    if (b.button == SDL_CONTROLLER_BUTTON_B) {
      EXPECT_TRUE(pressed.empty());
    } else {
      ASSERT_EQ(pressed.size(), 1u) << b.button;
      EXPECT_TRUE(Is(pressed[0].key, *PadKeyItem(b.control, b.awaiting))) << b.button;
      EXPECT_LT(pressed[0].at, 0.05) << b.button;
    }
    EXPECT_TRUE(released.empty()) << b.button;
  }

  // A hold: the key, a repeat after half a second, then about 30 a second; none after letting
  // go.
  backend_->setAwaiting(Awaiting::Flight);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  const std::vector<TimedKey> held = Poll(0.8);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  ASSERT_GE(held.size(), 2u);
  for (const TimedKey& k : held)
    EXPECT_TRUE(Is(k.key, *PadKeyItem(PadControl::Up, Awaiting::Flight)));
  EXPECT_NEAR(held[1].at - held[0].at, FirstRepeatSeconds, 0.05);
  const double repeating = held.back().at - held[1].at;
  EXPECT_NEAR(static_cast<double>(held.size() - 2), repeating / RepeatSeconds, 2.5);
  EXPECT_GE(held.size(), 2u + 6u) << "0.3 s of repeats at 30 a second";
  EXPECT_TRUE(Poll(0.6).empty());

  // The stick, then the controller pulled out while it is pushed: nothing repeats after that.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  const std::vector<TimedKey> pushed = Poll(0.1);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_TRUE(Is(pushed[0].key, *PadKeyItem(PadControl::Left, Awaiting::Flight)));
  Unplug(pad);
  EXPECT_TRUE(Poll(0.7).empty());

  // Another controller plugged in while the game runs works at once.
  SDL_Joystick* second = Plug();
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  const std::vector<TimedKey> down = Poll(0.1);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_TRUE(Is(down[0].key, *PadKeyItem(PadControl::Down, Awaiting::Flight)));
  Unplug(second);
  Poll(0.05);

  // The recording names what the controller sent as the keyboard's keys.
  recorder_.Finish();
  const std::string script = script_.str();
  for (const char* line : {"key space\n", "key enter\n", "text q\n", "key down\n", "key left\n"}) {
    EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
  }
  // Each repeat comes between empty polls, so each is a line of its own.
  std::size_t ups = 0;
  for (std::size_t at = script.find("key up\n"); at != std::string::npos;
       at = script.find("key up\n", at + 1)) {
    ++ups;
  }
  EXPECT_EQ(ups, held.size()) << script;
}

// The game played by the controller's Start alone: it goes on from the menu and the level's
// intro, then pauses the flight (pressed again from SDL's timer thread, as the game waits in its
// pause), and the flight goes on.
class StartPresser : public BackendRelay {
 public:
  StartPresser(SdlBackend& window, SDL_Joystick* pad) : BackendRelay(window), pad_(pad) {}

  InputItem pollInput() override {
    if (awaiting_ == Awaiting::Flight && ++flightPolls_ == 40) return {InputItem::End, 0, 0};
    if (awaiting_ == Awaiting::Flight && flightPolls_ == 5) {
      SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 1);
      // Let go after 150 ms, pressed again after 300 (which goes on) and let go, while the
      // game holds.
      SDL_AddTimer(150, &Press, this);
      const double before = MonotonicSeconds();
      const InputItem item = inner().pollInput();
      heldFor_ = MonotonicSeconds() - before;
      return item;
    }
    step();
    return inner().pollInput();
  }
  void waitForInput() override {
    step();
    inner().waitForInput();
  }
  void setAwaiting(Awaiting what) override {
    awaiting_ = what;
    inner().setAwaiting(what);
  }

  double heldFor_ = 0;

 private:
  // Start goes down once in each new menu or screen to read, and up again at the next poll or
  // wait.
  void step() {
    if (down_) {
      SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 0);
      down_ = false;
    } else if (awaiting_ != pressedFor_ &&
               (awaiting_ == Awaiting::Choice || awaiting_ == Awaiting::GoOn)) {
      pressedFor_ = awaiting_;
      SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_START, 1);
      down_ = true;
    }
  }

  static Uint32 Press(Uint32, void* user) {
    auto* self = static_cast<StartPresser*>(user);
    const int step = ++self->timerSteps_;
    SDL_JoystickSetVirtualButton(self->pad_, SDL_CONTROLLER_BUTTON_START, step == 2 ? 1 : 0);
    return step < 3 ? 150 : 0;
  }

  SDL_Joystick* pad_;
  Awaiting awaiting_ = Awaiting::Nothing;
  Awaiting pressedFor_ = Awaiting::Nothing;
  bool down_ = false;
  int flightPolls_ = 0;
  std::atomic<int> timerSteps_ = 0;
};

TEST_F(PadTest, StartStartsAGameAndPausesItsFlight) {
  SDL_Joystick* pad = Plug();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  StartPresser presser(*backend_, pad);
  test::PlaySetup setup;
  setup.inMemory = true;
  setup.files = {{"taxi.top", test::ShippedScores()}};
  const test::PlayResult run = test::PlayProgram(presser, std::make_unique<GameState>(), setup);
  EXPECT_EQ(run.waiting, ScreenId::PlayNewLevel) << "the input ended in flight";
  EXPECT_GE(run.frames, 39u);
  EXPECT_GT(presser.heldFor_, 0.25) << "the flight stood still until Start was pressed again";
  EXPECT_FALSE(backend_->paused());
  Unplug(pad);
}

}  // namespace
}  // namespace hk
