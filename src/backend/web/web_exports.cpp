// The page's calls into the module (page.js and its helpers call them through Module._hk_web_*):
// the front end's controls, settings, the fill rule and the inputs of the page's own controls.
#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/web/web_backend.hpp"
#include "backend/web/web_keys.hpp"
#include "platform/keys/controls.hpp"
#include "platform/keys/physical_keys.hpp"
#include "platform/surface/palettes.hpp"
#include "platform/surface/picture_fill.hpp"
#include "platform/text/cp437.hpp"

namespace hk {

// The page's calls into the game's front end.
extern "C" {
EMSCRIPTEN_KEEPALIVE void hk_web_focus(int focused) {
  if (WebBackend* live = WebBackend::Current()) live->Focus(focused != 0);
}
EMSCRIPTEN_KEEPALIVE void hk_web_hidden() {
  if (WebBackend* live = WebBackend::Current()) live->Hidden();
}
EMSCRIPTEN_KEEPALIVE void hk_web_toggle_pause() {
  if (WebBackend* live = WebBackend::Current()) live->TogglePause();
}
EMSCRIPTEN_KEEPALIVE void hk_web_toggle_help() {
  if (WebBackend* live = WebBackend::Current()) live->ToggleHelp();
}
// The controls file's text over the usual keys (the page keeps it); its problems, one a line.
EMSCRIPTEN_KEEPALIVE const char* hk_web_set_controls(const char* text) {
  static std::string problems;
  std::vector<std::string> found;
  const KeyMap map = ReadControls(text, found);
  problems.clear();
  for (const std::string& p : found) problems += p + "\n";
  if (WebBackend* live = WebBackend::Current()) live->SetKeys(map);
  return problems.c_str();
}
EMSCRIPTEN_KEEPALIVE void hk_web_set_palette(const char* name) {
  const Palette* palette = FindPalette(name);
  WebBackend* live = WebBackend::Current();
  if (live != nullptr && palette != nullptr) live->SetColours(palette->colours);
}
// The fill rule for an output of w x h pixels (sharp or whole): x, y, w, h, the whole multiple
// and whether the smooth step follows, for the page to place its canvas by the same rule.
EMSCRIPTEN_KEEPALIVE const int* hk_web_fill_picture(int w, int h, int sharp) {
  static int fill[6];
  const PictureFill f = FillPicture(w, h, sharp != 0 ? FillMode::Sharp : FillMode::Whole);
  fill[0] = f.x;
  fill[1] = f.y;
  fill[2] = f.w;
  fill[3] = f.h;
  fill[4] = f.prescale;
  fill[5] = f.smooth ? 1 : 0;
  return fill;
}
// The code page 437 code of a character put in as text, or -1 when it has none.
EMSCRIPTEN_KEEPALIVE int hk_web_cp437(unsigned codePoint) {
  const std::optional<std::uint8_t> code = TypedCharacterCode(static_cast<char32_t>(codePoint));
  return code ? *code : -1;
}
// The page's text field, touch controls and controllers, with the backend it was attached to.
EMSCRIPTEN_KEEPALIVE void hk_web_type(void* backend, int code) {
  static_cast<WebBackend*>(backend)->TypeCharacter(static_cast<std::uint8_t>(code));
}
EMSCRIPTEN_KEEPALIVE void hk_web_key(void* backend, const char* name) {
  static_cast<WebBackend*>(backend)->PressKey(name);
}
EMSCRIPTEN_KEEPALIVE void hk_web_control(void* backend, const char* name, int down) {
  static_cast<WebBackend*>(backend)->HoldControl(name, down != 0);
}
EMSCRIPTEN_KEEPALIVE void hk_web_pad(void* backend, int slot, unsigned buttons, int x, int y) {
  static_cast<WebBackend*>(backend)->ReadPad(slot, buttons, x, y);
}
EMSCRIPTEN_KEEPALIVE void hk_web_pad_gone(void* backend, int slot) {
  static_cast<WebBackend*>(backend)->PadGone(slot);
}
// The key map's place name of a key's code ("" for none), for the page's key picker.
EMSCRIPTEN_KEEPALIVE const char* hk_web_place_name(const char* code) {
  return PhysicalKeyName(BrowserCodePlace(code)).data();
}
}

}  // namespace hk
