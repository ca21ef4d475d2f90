#include "backend/web/web_backend.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "backend/web/web_keys.hpp"
#include "input/key_names.hpp"
#include "platform/keys/keys.hpp"
#include "platform/surface/picture_fill.hpp"
#include "platform/surface/screen.hpp"

// The page's side of the seam, in page.js: window.holvikiituri.
// clang-format off
EM_JS(void, hk_page_attach, (void* animationFrames, void* frames, void* backend), {
  window.holvikiituri.attach(Module, animationFrames, frames, backend);
});
EM_JS(void, hk_page_draw, (const void* rgba), { window.holvikiituri.draw(rgba); });
EM_JS(void, hk_page_tone, (double hz, double sound, double silent), {
  window.holvikiituri.tone(hz, sound, silent);
});
EM_JS(double, hk_page_seconds_since_midnight, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_JS(void, hk_page_keep_file, (const char* name, const char* shipped), {
  window.holvikiituri.keepFile(UTF8ToString(name), UTF8ToString(shipped));
});
EM_JS(void, hk_page_save_files, (), { window.holvikiituri.saveFiles(); });
EM_JS(void, hk_page_awaiting, (const char* what), {
  window.holvikiituri.setAwaiting(UTF8ToString(what));
});
EM_JS(void, hk_page_end, (), { window.holvikiituri.finish(); });
EM_JS(void, hk_page_error, (const char* text), { window.holvikiituri.error(UTF8ToString(text)); });
// clang-format on

namespace hk {

namespace {

// A frame that would sleep less than this runs at once; the browser's timers are not finer
// than a few milliseconds, and the grid of deadlines makes up for it on the next frames.
constexpr double ShortestSleepSeconds = 0.001;
// Behind by more than this (a hidden page, a long stall) the grid starts again from the
// present instead of hurrying through the frames that were missed.
constexpr double StallSeconds = 0.1;
// A key wait looks for keys this often, and sooner while a picture waits to be drawn.
constexpr double KeyWaitSeconds = 0.008;
constexpr double HeldPictureWaitSeconds = 0.004;

// What the game waits for, as the page names it.
const char* AwaitingName(Awaiting what) {
  switch (what) {
    case Awaiting::Nothing:
      break;
    case Awaiting::Choice:
      return "choice";
    case Awaiting::GoOn:
      return "go-on";
    case Awaiting::Line:
      return "line";
    case Awaiting::Flight:
      return "flight";
    case Awaiting::Replay:
      return "replay";
  }
  return "nothing";
}

// The page's touch controls by their keys' script names ("q" for the letter), and whether a held
// one repeats: Enter, Esc and q do not, so that a finger resting on one does not run through the
// screens.
struct TouchControl {
  std::string_view name;
  InputItem item;
  bool repeats;
};
constexpr TouchControl TouchControls[] = {
    {"up", InputItem::Extended(ScanUp), true},
    {"down", InputItem::Extended(ScanDown), true},
    {"left", InputItem::Extended(ScanLeft), true},
    {"right", InputItem::Extended(ScanRight), true},
    {"space", InputItem::Character(KeySpace), true},
    {"backspace", InputItem::Character(KeyBackspace), true},
    {"enter", InputItem::Character(KeyEnter), false},
    {"esc", InputItem::Character(KeyEscape), false},
    {"q", InputItem::Character('q'), false},
};

// The key code browsers give a key that an input method composes with.
constexpr unsigned long CompositionKeyCode = 229;

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  BrowserKey key{e->code,         e->key,         e->shiftKey != 0,
                 e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
  key.composing = e->keyCode == CompositionKeyCode;
  return static_cast<WebBackend*>(user)->KeyDown(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

// The page's text field and controls call these with the backend it was attached to.
extern "C" {

// The code page 437 code of a character put in as text, or -1 when it has none.
EMSCRIPTEN_KEEPALIVE int hk_web_cp437(unsigned codePoint) {
  const std::optional<std::uint8_t> code = TypedCharacterCode(static_cast<char32_t>(codePoint));
  return code ? *code : -1;
}

EMSCRIPTEN_KEEPALIVE void hk_web_type(void* backend, int code) {
  static_cast<WebBackend*>(backend)->TypeCharacter(static_cast<std::uint8_t>(code));
}

EMSCRIPTEN_KEEPALIVE void hk_web_key(void* backend, const char* name) {
  static_cast<WebBackend*>(backend)->PressKey(name);
}

// Where the picture goes in a room of w x h device pixels, by the one fill rule of every front
// end (sharp or whole multiples only): x, y, width, height, the whole multiple it is scaled to
// first, and whether a smooth step follows, into out[0..5].
EMSCRIPTEN_KEEPALIVE void hk_web_fill(int w, int h, int sharp, int* out) {
  const PictureFill f = FillPicture(w, h, sharp != 0 ? FillMode::Sharp : FillMode::Whole);
  out[0] = f.x;
  out[1] = f.y;
  out[2] = f.w;
  out[3] = f.h;
  out[4] = f.prescale;
  out[5] = f.smooth ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void hk_web_pad(void* backend, int slot, unsigned buttons, int x, int y) {
  static_cast<WebBackend*>(backend)->ReadPad(slot, buttons, x, y);
}

EMSCRIPTEN_KEEPALIVE void hk_web_pad_gone(void* backend, int slot) {
  static_cast<WebBackend*>(backend)->PadGone(slot);
}

EMSCRIPTEN_KEEPALIVE void hk_web_control(void* backend, const char* name, int down) {
  static_cast<WebBackend*>(backend)->HoldControl(name, down != 0);
}

}  // extern "C"

WebBackend::WebBackend()
    : shown_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight),
      rgba_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = StandardPalette[i];
    // Bytes R, G, B, A in memory: the canvas's ImageData order.
    palette_[i] = 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
  }
  hk_page_attach(const_cast<std::uint32_t*>(&animationFrames_),
                 const_cast<std::uint32_t*>(&frames_), this);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyDown);
}

WebBackend::~WebBackend() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool WebBackend::KeyDown(const BrowserKey& key) {
  const std::optional<InputItem> item = BrowserKeyItem(key, lineInput_);
  if (!item) return false;
  // Held keys come again with the browser's own auto-repeat.
  keys_.push_back(*item);
  return true;
}

void WebBackend::TypeCharacter(std::uint8_t code) {
  if (lineInput_) keys_.push_back(InputItem::Character(code));
}

void WebBackend::HoldControl(std::string_view name, bool down) {
  for (std::uint32_t id = 0; id < std::size(TouchControls); ++id) {
    const TouchControl& control = TouchControls[id];
    if (control.name != name) continue;
    if (down) {
      keys_.push_back(control.item);
      touchRepeat_.Press(id, now(), control.repeats);
    } else {
      touchRepeat_.Release(id);
    }
  }
}

void WebBackend::PressKey(std::string_view name) {
  if (const ScriptKey* k = FindScriptKey(name)) {
    keys_.push_back({InputItem::Key, k->character, k->scan});
  } else if (name == "q") {
    keys_.push_back(InputItem::Character('q'));
  }
}

void WebBackend::ReadPad(int slot, std::uint32_t buttons, int stickX, int stickY) {
  pads_.Read(slot, buttons, stickX, stickY, now(), awaiting_, keys_);
}

void WebBackend::PadGone(int slot) {
  pads_.Gone(slot);
}

void WebBackend::queueRepeats() {
  const double t = now();
  pads_.QueueRepeats(t, awaiting_, keys_);
  if (const std::optional<std::uint32_t> id = touchRepeat_.Repeat(t)) {
    keys_.push_back(TouchControls[*id].item);
  }
}

InputItem WebBackend::pollInput() {
  queueRepeats();
  if (keys_.empty()) return {InputItem::Idle, 0, 0};
  const InputItem item = keys_.front();
  keys_.pop_front();
  return item;
}

void WebBackend::waitForInput() {
  SaveFiles();
  while (keys_.empty()) {
    presentIfDue();
    sleepFor(held_ ? HeldPictureWaitSeconds : KeyWaitSeconds);
    queueRepeats();
  }
}

double WebBackend::secondsSinceMidnight() {
  return hk_page_seconds_since_midnight();
}

double WebBackend::now() {
  return emscripten_get_now() / 1000.0;
}

void WebBackend::sleepFor(double seconds) {
  const double ms = std::floor(seconds * 1000.0);
  emscripten_sleep(ms < 1 ? 1u : static_cast<unsigned>(ms));
}

void WebBackend::sleepUntil(double t) {
  for (;;) {
    presentIfDue();
    const double left = t - now();
    if (left <= 0) return;
    sleepFor(left);
  }
}

void WebBackend::present(const Screen& screen) {
  screen_ = &screen;
  held_ = true;
  presentIfDue();
}

void WebBackend::presentIfDue() {
  if (!held_ || screen_ == nullptr || animationFrames_ == drawnAt_) return;
  held_ = false;
  const std::uint8_t* src = screen_->pixels();
  // A key wait presents before every sleep; an unchanged picture is not drawn again.
  if (drawnAt_ != ~0u && std::memcmp(shown_.data(), src, shown_.size()) == 0) return;
  drawnAt_ = animationFrames_;
  std::memcpy(shown_.data(), src, shown_.size());
  for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = palette_[src[i] & 15];
  hk_page_draw(rgba_.data());
}

void WebBackend::playTone(double hz, double soundSeconds, double silentSeconds) {
  hk_page_tone(hz, soundSeconds, silentSeconds);
}

void WebBackend::paceFrame(double seconds) {
  frames_ = frames_ + 1;
  const double t = now();
  if (!paced_ || t - deadline_ > StallSeconds) {
    paced_ = true;
    deadline_ = t;
  }
  deadline_ += seconds;
  presentIfDue();
  if (deadline_ - t >= ShortestSleepSeconds) sleepUntil(deadline_);
}

void WebBackend::setAwaiting(Awaiting what) {
  lineInput_ = what == Awaiting::Line;
  if (what != awaiting_) hk_page_awaiting(AwaitingName(what));
  awaiting_ = what;
}

void WebBackend::KeepFile(const std::string& name, const std::string& shippedPath) {
  hk_page_keep_file(name.c_str(), shippedPath.c_str());
}

void WebBackend::SaveFiles() {
  hk_page_save_files();
}

void WebBackend::ShowEnd() {
  presentIfDue();
  hk_page_end();
}

void WebBackend::ShowError(const std::string& report) {
  hk_page_error(report.c_str());
}

}  // namespace hk
