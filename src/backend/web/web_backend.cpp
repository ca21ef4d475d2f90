#include "backend/web/web_backend.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>

#include "backend/web/touch_controls.hpp"
#include "backend/web/web_keys.hpp"
#include "backend/window/ghost_outline.hpp"
#include "platform/help/help_card.hpp"
#include "platform/keys/keys.hpp"
#include "platform/surface/palettes.hpp"
#include "platform/surface/picture_fill.hpp"
#include "platform/text/cp437.hpp"

// The page's side of the seam, in page.js: window.holvikiituri.
// clang-format off
EM_JS(void, hk_page_attach, (void* animationFrames, void* frames, void* backend), {
  window.holvikiituri.attach(Module, animationFrames, frames, backend);
});
EM_JS(void, hk_page_awaiting, (const char* what), {
  window.holvikiituri.setAwaiting(UTF8ToString(what));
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
EM_JS(void, hk_page_ghost, (const int* points, int count), {
  window.holvikiituri.ghost(points, count);
});
EM_JS(void, hk_page_status, (const char* text), {
  window.holvikiituri.status(UTF8ToString(text));
});
EM_JS(void, hk_page_end, (), { window.holvikiituri.finish(); });
EM_JS(void, hk_page_error, (const char* text), { window.holvikiituri.error(UTF8ToString(text)); });
EM_JS(void, hk_page_texts, (const char* wait, const char* help, const char* pause, const char* hint), {
  window.holvikiituri.texts(UTF8ToString(wait), UTF8ToString(help), UTF8ToString(pause),
                            UTF8ToString(hint));
});
EM_JS(void, hk_page_held, (int paused, int help), { window.holvikiituri.held(!!paused, !!help); });
EM_JS(void, hk_page_volume_step, (int step), { window.holvikiituri.volumeStep(step); });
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

// The backend of the page, for the page's calls below.
WebBackend* current = nullptr;

// The key code browsers give a key that an input method composes with: its text comes later,
// into the page's line field.
constexpr unsigned long CompositionKeyCode = 229;

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->keyCode == CompositionKeyCode) return EM_FALSE;
  return static_cast<WebBackend*>(user)->KeyDown(e->code, e->key, e->shiftKey, e->ctrlKey,
                                                 e->altKey, e->metaKey, e->repeat)
             ? EM_TRUE
             : EM_FALSE;
}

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

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void* user) {
  static_cast<WebBackend*>(user)->KeyUp(e->code);
  return EM_FALSE;
}

// A held key's id: its place, or for a key without a name a number of its code.
std::uint32_t KeyId(const char* code) {
  const PhysicalKey place = BrowserCodePlace(code);
  if (place != PhysicalKey::None) return static_cast<std::uint32_t>(place);
  std::uint32_t hash = 2166136261u;
  for (const char* c = code; *c != '\0'; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  return hash | 0x100u;
}

// Code page 437 lines as one UTF-8 text, a line feed between them; a help row's keys after a
// tab.
std::string Utf8Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += '\n';
    out += Cp437ToUtf8(line);
  }
  return out;
}

}  // namespace

WebBackend* WebBackend::Current() {
  return current;
}

WebBackend::WebBackend()
    : shown_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight),
      rgba_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {
  SetColours(StandardPalette);
  current = this;
  hk_page_attach(const_cast<std::uint32_t*>(&animationFrames_),
                 const_cast<std::uint64_t*>(&frames_), this);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyDown);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyUp);
  tellPage();
}

WebBackend::~WebBackend() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  if (current == this) current = nullptr;
}

void WebBackend::SetKeys(const KeyMap& map) {
  map_ = map;
  tellPage();
}

void WebBackend::SetColours(const std::array<Rgb, 16>& colours) {
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = colours[i];
    // Bytes R, G, B, A in memory: the canvas's ImageData order.
    palette_[i] = 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
  }
  repaint_ = true;
  held_ = screen_ != nullptr;
}

void WebBackend::SetWords(const Catalogue& words) {
  words_ = &words;
  tellPage();
}

void WebBackend::tellPage() {
  std::vector<std::string> help;
  for (const HelpRow& row : HelpCard(map_, awaiting_, *words_)) {
    help.push_back(row.keys.empty() ? row.text : row.text + "\t" + row.keys);
  }
  hk_page_texts(Cp437ToUtf8(WaitLine(map_, awaiting_, *words_)).c_str(), Utf8Lines(help).c_str(),
                Utf8Lines(PauseMark(map_, *words_)).c_str(),
                Cp437ToUtf8(HelpHint(map_, *words_)).c_str());
  hk_page_held(paused_, help_);
}

bool WebBackend::KeyDown(const char* code, const char* key, bool shift, bool ctrl, bool alt,
                         bool meta, bool repeat) {
  const BrowserKey k{code, key, shift, ctrl, alt, meta};
  const KeyPress press =
      MapKeyPress(map_, BrowserCodePlace(code), BrowserKeyItem(k, lineInput_), lineInput_);
  if (!press.key && !press.frontEnd) return false;
  // The browser's own repeat is not the game's: held keys repeat by the game's rule.
  if (repeat) return true;
  if (press.frontEnd) {
    frontEnd(*press.frontEnd);
    return true;
  }
  keys_.push_back(*press.key);
  repeat_.Press(KeyId(code), now());
  heldKey_ = press.key;
  return true;
}

void WebBackend::TypeCharacter(std::uint8_t code) {
  if (lineInput_) keys_.push_back(InputItem::Character(code));
}

void WebBackend::PressKey(std::string_view name) {
  for (const TouchControl& control : TouchControls) {
    if (control.name == name) keys_.push_back(control.item);
  }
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

void WebBackend::ReadPad(int slot, std::uint32_t buttons, int stickX, int stickY) {
  pads_.Read(slot, buttons, stickX, stickY, now(), awaiting_, keys_);
}

void WebBackend::PadGone(int slot) {
  pads_.Gone(slot);
}

void WebBackend::KeyUp(const char* code) {
  repeat_.Release(KeyId(code));
}

void WebBackend::Focus(bool focused) {
  if (focused) {
    hadFocus_ = true;
    return;
  }
  // Keys let go elsewhere are never heard: nothing held repeats.
  repeat_.ReleaseAll();
  if (hadFocus_ && awaiting_ == Awaiting::Flight) paused_ = true;
  tellPage();
}

void WebBackend::Hidden() {
  repeat_.ReleaseAll();
  if (awaiting_ == Awaiting::Flight) paused_ = true;
  tellPage();
}

void WebBackend::TogglePause() {
  frontEnd(Control::Pause);
}

void WebBackend::ToggleHelp() {
  frontEnd(Control::Help);
}

void WebBackend::frontEnd(Control control) {
  switch (control) {
    case Control::Pause:
      paused_ = !paused_;
      break;
    case Control::Help:
      help_ = !help_;
      break;
    case Control::Quieter:
      hk_page_volume_step(-1);
      break;
    case Control::Louder:
      hk_page_volume_step(1);
      break;
    default:
      break;
  }
  hk_page_held(paused_, help_);
}

void WebBackend::queueRepeat() {
  const double t = now();
  if (heldKey_ && repeat_.Repeat(t)) keys_.push_back(*heldKey_);
  if (const std::optional<std::uint32_t> id = touchRepeat_.Repeat(t)) {
    keys_.push_back(TouchControls[*id].item);
  }
  pads_.QueueRepeats(t, awaiting_, keys_);
}

void WebBackend::holdWhilePaused() {
  if (!paused_ && !help_) return;
  repeat_.ReleaseAll();
  touchRepeat_.ReleaseAll();
  while (paused_ || help_) {
    // Esc, Enter and Space close the help; no key pressed now reaches the game.
    for (const InputItem& key : keys_) {
      if (help_ &&
          (key.character == KeyEscape || key.character == KeyEnter || key.character == KeySpace)) {
        help_ = false;
        hk_page_held(paused_, help_);
      }
    }
    keys_.clear();
    presentIfDue();
    // The page's events come in this sleep; keys after the one that ends the pause are the
    // game's.
    sleepFor(KeyWaitSeconds);
  }
}

InputItem WebBackend::pollInput() {
  holdWhilePaused();
  queueRepeat();
  if (keys_.empty()) return {InputItem::Idle, 0, 0};
  const InputItem item = keys_.front();
  keys_.pop_front();
  return item;
}

void WebBackend::waitForInput() {
  SaveFiles();
  for (;;) {
    holdWhilePaused();
    queueRepeat();
    if (!keys_.empty()) return;
    presentIfDue();
    sleepFor(held_ ? HeldPictureWaitSeconds : KeyWaitSeconds);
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
  showExtras();
  presentIfDue();
}

void WebBackend::presentIfDue() {
  if (!held_ || screen_ == nullptr || animationFrames_ == drawnAt_) return;
  held_ = false;
  const std::uint8_t* src = screen_->pixels();
  const GhostMark ghost = extras_ != nullptr ? extras_->ghost : GhostMark{};
  // A key wait presents before every sleep; an unchanged picture is not drawn again.
  // A repaint (a palette changed) draws the picture again even when it is unchanged.
  const bool same =
      !repaint_ && drawnAt_ != ~0u && std::memcmp(shown_.data(), src, shown_.size()) == 0;
  if (same && ghost == shownGhost_) return;
  repaint_ = false;
  drawnAt_ = animationFrames_;
  if (!same) {
    std::memcpy(shown_.data(), src, shown_.size());
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = palette_[src[i] & 15];
    hk_page_draw(rgba_.data());
  }
  if (!(ghost == shownGhost_)) {
    // The outline goes on the canvas over the picture, never into the picture.
    const GhostOutline outline = OutlineOf(ghost);
    int points[2 * std::tuple_size_v<decltype(outline.points)>];
    for (std::size_t i = 0; i < outline.count; ++i) {
      points[2 * i] = outline.points[i].x;
      points[2 * i + 1] = outline.points[i].y;
    }
    hk_page_ghost(points, static_cast<int>(outline.count));
    shownGhost_ = ghost;
  }
}

void WebBackend::showExtras() {
  if (extras_ == nullptr || extras_->statusChanges == shownStatus_) return;
  shownStatus_ = extras_->statusChanges;
  hk_page_status(extras_->status.c_str());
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
  const bool changed = what != awaiting_;
  awaiting_ = what;
  lineInput_ = what == Awaiting::Line;
  if (changed) hk_page_awaiting(AwaitingName(what));
  tellPage();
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
