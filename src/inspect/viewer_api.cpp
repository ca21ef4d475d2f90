// The frame viewer's side of the page's module: viewer.html hands it an input script, and then
// asks for any frame of it (frame_seeker.hpp): the picture as colour indices, the frame's state
// dump as --dump-frames writes it, the state of the frame before, the key of each frame and
// where the crashes, landings and level starts are. The runs keep a taxi.top of their own in
// memory, seeded with the shipped table; the game page's own files are not touched.
#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/frame_time.hpp"
#include "input/script.hpp"
#include "inspect/dumps.hpp"
#include "inspect/frame_dumps.hpp"
#include "inspect/frame_seeker.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/catalogue.hpp"

namespace {

constexpr char ShippedScores[] = "/shipped/taxi.top";

// What a frame starts, for the viewer's jumps: one bit each.
constexpr std::uint8_t CrashMark = 1;       // a taxi was lost in it
constexpr std::uint8_t LandingMark = 2;     // the passenger came aboard
constexpr std::uint8_t LevelStartMark = 4;  // the first frame of a level's play

struct Viewer {
  std::unique_ptr<hk::FrameSeeker> seeker;
  std::vector<std::uint8_t> marks;
  std::string error, json, text;
  std::uint8_t palette[16 * 3] = {};
  const hk::Catalogue* catalogue = &hk::Catalogues().front();
};
Viewer viewer;

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void MarkFrames() {
  const std::vector<hk::FrameSummary>& s = viewer.seeker->summaries();
  viewer.marks.assign(s.size(), 0);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].taxis < s[i - 1].taxis) viewer.marks[i] |= CrashMark;
    if (s[i].aboard && !s[i - 1].aboard) viewer.marks[i] |= LandingMark;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool play = s[i].waiting == hk::ScreenId::PlayNewLevel;
    if (play && (i == 0 || s[i - 1].waiting != hk::ScreenId::PlayNewLevel)) {
      viewer.marks[i] |= LevelStartMark;
    }
  }
}

}  // namespace

extern "C" {

// The language the screens of the scripts loaded from now on print in (`length` bytes of its
// code); 1 when the game has it.
EMSCRIPTEN_KEEPALIVE int hk_viewer_language(const char* code, int length) {
  const hk::Catalogue* found =
      hk::FindCatalogue(std::string_view(code, static_cast<std::size_t>(length)));
  if (found) viewer.catalogue = found;
  return found ? 1 : 0;
}

// Plays the script (`length` bytes of UTF-8); the number of its frames, or -1 when it does not
// parse (hk_viewer_error says why).
EMSCRIPTEN_KEEPALIVE int hk_viewer_load(const char* text, int length) {
  viewer.seeker.reset();
  viewer.marks.clear();
  viewer.error.clear();
  hk::Script script;
  if (!hk::ParseScript(std::string(text, static_cast<std::size_t>(length)), script, viewer.error)) {
    return -1;
  }
  viewer.seeker =
      std::make_unique<hk::FrameSeeker>(script, ReadAll(ShippedScores), 500, *viewer.catalogue);
  viewer.error = viewer.seeker->error();
  MarkFrames();
  return viewer.seeker->frames();
}

// Why the last load failed, or the error report that stopped its run ("" when none).
EMSCRIPTEN_KEEPALIVE const char* hk_viewer_error() {
  return viewer.error.c_str();
}

EMSCRIPTEN_KEEPALIVE int hk_viewer_snapshots() {
  return viewer.seeker ? viewer.seeker->snapshots() : 0;
}

// Brings the program to the frame; 1 when it exists.
EMSCRIPTEN_KEEPALIVE int hk_viewer_seek(int frame) {
  return viewer.seeker && viewer.seeker->seek(frame) ? 1 : 0;
}

// The same from the program's start, without the snapshots: what they save.
EMSCRIPTEN_KEEPALIVE int hk_viewer_seek_from_start(int frame) {
  return viewer.seeker && viewer.seeker->seek(frame, false) ? 1 : 0;
}

// The picture of the frame sought: 640 x 480 colour indices, row by row.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* hk_viewer_pixels() {
  return viewer.seeker->screen().pixels();
}

// The picture of the frame before the one sought (the screen the probes of a crash read is
// that one with the taxi drawn again, not the level intro that follows the crash).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* hk_viewer_previous_pixels() {
  return viewer.seeker->previousPixels();
}

// Red, green and blue of each of the 16 colours.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* hk_viewer_palette() {
  for (int i = 0; i < 16; ++i) {
    viewer.palette[3 * i] = hk::StandardPalette[i].r;
    viewer.palette[3 * i + 1] = hk::StandardPalette[i].g;
    viewer.palette[3 * i + 2] = hk::StandardPalette[i].b;
  }
  return viewer.palette;
}

// The frame's state dump, exactly as --dump-frames writes it.
EMSCRIPTEN_KEEPALIVE const char* hk_viewer_frame_json() {
  viewer.json = viewer.seeker->frameJson();
  return viewer.json.c_str();
}

// The state dump of the frame before (for frame 1: the program at its first poll).
EMSCRIPTEN_KEEPALIVE const char* hk_viewer_previous_json() {
  viewer.json = hk::StateJson(viewer.seeker->previousState(), viewer.seeker->previousWaiting());
  return viewer.json.c_str();
}

// How long the frame sought lasts in play at the game's slow-down, in seconds: the pace of the
// viewer's playback.
EMSCRIPTEN_KEEPALIVE double hk_viewer_frame_seconds() {
  return hk::FrameSeconds(viewer.seeker->state().frameDelay);
}

// One byte a frame from frame 1 on: CrashMark, LandingMark, LevelStartMark.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* hk_viewer_marks() {
  return viewer.marks.data();
}

// What the frame's poll took as a script line says it ("idle", "key up", "text m"), as a JSON
// string.
EMSCRIPTEN_KEEPALIVE const char* hk_viewer_key(int frame) {
  viewer.text.clear();
  if (viewer.seeker && frame >= 1 && frame <= viewer.seeker->frames()) {
    hk::AppendJsonString(viewer.text, hk::InputText(viewer.seeker->summaries()[frame - 1].input));
  }
  return viewer.text.c_str();
}

}  // extern "C"
