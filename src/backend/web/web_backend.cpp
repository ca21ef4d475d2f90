#include "backend/web/web_backend.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "backend/web/web_keys.hpp"
#include "backend/window/ghost_outline.hpp"
#include "platform/surface/screen.hpp"

// The page's side of the seam, in page.js: window.holvikiituri.
// clang-format off
EM_JS(void, hk_page_attach, (void* animationFrames, void* frames), {
  window.holvikiituri.attach(Module, animationFrames, frames);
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

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  return static_cast<WebBackend*>(user)->KeyDown(e->code, e->key, e->shiftKey, e->ctrlKey,
                                                 e->altKey, e->metaKey)
             ? EM_TRUE
             : EM_FALSE;
}

}  // namespace

WebBackend::WebBackend()
    : shown_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight),
      rgba_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = StandardPalette[i];
    // Bytes R, G, B, A in memory: the canvas's ImageData order.
    palette_[i] = 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
  }
  hk_page_attach(const_cast<std::uint32_t*>(&animationFrames_),
                 const_cast<std::uint64_t*>(&frames_));
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyDown);
}

WebBackend::~WebBackend() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool WebBackend::KeyDown(const char* code, const char* key, bool shift, bool ctrl, bool alt,
                         bool meta) {
  const BrowserKey k{code, key, shift, ctrl, alt, meta};
  const std::optional<InputItem> item = BrowserKeyItem(k, lineInput_);
  if (!item) return false;
  // Held keys come again with the browser's own auto-repeat.
  keys_.push_back(*item);
  return true;
}

InputItem WebBackend::pollInput() {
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
  const bool same = drawnAt_ != ~0u && std::memcmp(shown_.data(), src, shown_.size()) == 0;
  if (same && ghost == shownGhost_) return;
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

void WebBackend::setLineInput(bool on) {
  lineInput_ = on;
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
