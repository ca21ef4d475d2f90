#include "backend/sdl/sdl_backend.hpp"

#include <SDL_syswm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "backend/sdl/key_map.hpp"
#include "backend/sdl/library_noise.hpp"
#include "backend/sdl/x11_window.hpp"
#include "platform/backend/stop_signal.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

namespace {

constexpr char WindowTitle[] = "HOLVIKIITURI";
// The X11 WM class and the Wayland application id: the name of the desktop entry, so that docks
// and task bars match the window with its icon.
constexpr char ApplicationId[] = "holvikiituri";
constexpr int TitleBarAllowance = 32;  // screen points kept free for the window's decorations
constexpr int AudioBufferSamples = 512;
// A key wait wakes at least this often, so that a stop signal is seen promptly.
constexpr int LongestWaitMs = 100;

[[noreturn]] void SdlFailure(const char* what) {
  throw std::runtime_error(std::string("holvikiituri: ") + what + ": " + SDL_GetError());
}

// The video drivers that show nothing: SDL falls back to them when it reaches no display.
bool IsInvisibleDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Whether GL in this window could only be drawn on the processor, found without making a GL
// renderer (which takes about as long as the rest of opening the window together). Unsure
// answers are no; the renderer, once made, is checked again.
bool GlSurelySoftware(SDL_Window* window) {
  // A renderer chosen by the player is left to the check after it has been made.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (driver != nullptr && *driver != '\0') return false;
  const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return true;
  bool accelerated = false;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0) {
      accelerated = true;
    }
  }
  if (!accelerated) return true;
  if (X11OffersDirectRendering(window) == false) return true;
#ifdef __linux__
  // A graphics card's driver needs its device files; without any, GL is Mesa's software one.
  std::error_code error;
  return !std::filesystem::exists("/dev/dri", error) &&
         !std::filesystem::exists("/dev/nvidiactl", error);
#else
  return false;
#endif
}

void AudioCallback(void* user, Uint8* stream, int bytes) {
  static_cast<ToneSynth*>(user)->Render(reinterpret_cast<float*>(stream),
                                        static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace

int FittingScale(int usableWidth, int usableHeight) {
  int scale = 1;
  while (ScreenWidth * (scale + 1) <= usableWidth &&
         ScreenHeight * (scale + 1) + TitleBarAllowance <= usableHeight) {
    ++scale;
  }
  return scale;
}

SdlBackend::SdlBackend(const WindowOptions& options) {
  // Explicit hints, so that the behaviour does not change with SDL's version or defaults.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", ApplicationId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ApplicationId, 0);

  // A player who asks for a driver (SDL_VIDEODRIVER) gets it, whatever it shows.
  const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool driverAsked = askedDriver != nullptr && *askedDriver != '\0';
  InstallX11ErrorHandler();
  {
    const QuietWayland quiet;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (!driverAsked) {
        throw NoDisplay(std::string("holvikiituri: no display: ") + SDL_GetError() +
                        "; set DISPLAY or run with --headless");
      }
      SdlFailure("cannot start SDL video");
    }
  }
  if (!driverAsked && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    const std::string fallback =
        std::string("SDL fell back to its ") + SDL_GetCurrentVideoDriver() + " driver";
    SDL_Quit();
    StopWatchingX11Window();
    throw NoDisplay("holvikiituri: no display: neither X11 nor Wayland answers (" + fallback +
                    "); set DISPLAY or run with --headless");
  }
  InstallStopSignals();
  // Controllers that cannot be opened only leave the game without them.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int fitting = FittingScale(usable.w, usable.h);
  int scale = options.scale;
  if (scale <= 0) {
    scale = fitting;
  } else if (scale > fitting) {
    std::cerr << "holvikiituri: --scale " << scale << " does not fit the screen's " << usable.w
              << " x " << usable.h << "; using --scale " << fitting << "\n";
    scale = fitting;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ScreenWidth * scale, ScreenHeight * scale, flags);
  if (window_ == nullptr) SdlFailure("cannot open the window");
  SDL_SetWindowMinimumSize(window_, ScreenWidth / 2, ScreenHeight / 2);

  for (int i = 0; i < 16; ++i) {
    const Rgb& c = StandardPalette[i];
    palette_[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  if (!chooseSurface()) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    if (texture_ == nullptr) SdlFailure("cannot create the screen texture");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }

  // After the renderer, which may have made the window anew.
  setIcon(options);
  WatchX11Window(window_);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

  // Text input only while a line is typed, so that an input method never takes play keys.
  SDL_StopTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_ShowCursor(SDL_DISABLE);
  updateRefreshPeriod();

  if (renderer_ != nullptr) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }

  if (!options.mute) openAudio();
}

SdlBackend::~SdlBackend() {
  Close();
}

void SdlBackend::setIcon(const WindowOptions& options) {
  const int size = options.iconSize;
  if (size <= 0 || options.icon.size() != static_cast<std::size_t>(size) * size) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * icon->pitch);
    for (int x = 0; x < size; ++x) {
      const std::size_t index = options.icon[static_cast<std::size_t>(y) * size + x];
      row[x] = index < std::size(palette_) ? palette_[index] : 0;  // transparent black
    }
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}
// The picture goes to the window by one of two paths:
//  - through an accelerated renderer: a streaming texture, scaled by the GPU;
//  - into the window surface: palette and nearest-neighbour scale done here, only the rows
//    that changed, sent with SDL_UpdateWindowSurfaceRects. A GL renderer that rasterises on
//    the processor (llvmpipe, softpipe; virtual displays, machines without a GPU driver) spends
//    far more time scaling and reading back a whole frame than this does.
// The renderer decides: the surface path when it is not accelerated or its GL driver is a
// software one. The environment variable HOLVIKIITURI_PRESENT=gpu or =surface forces a path.
bool SdlBackend::chooseSurface() {
  const std::optional<PresentPath> requested =
      RequestedPresentPath(SDL_getenv("HOLVIKIITURI_PRESENT"));
  bool surface = requested == PresentPath::Surface || (!requested && GlSurelySoftware(window_));
  if (!surface) {
    // No vsync: a present must never hold up the frame loop; presents are limited by hand.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr && requested == PresentPath::Gpu) {
      SdlFailure("cannot draw into the window");
    }
    surface = renderer_ == nullptr;
    if (renderer_ != nullptr && !requested) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer_, &info);
      const char* glRenderer = nullptr;
      if (info.name != nullptr && std::strncmp(info.name, "opengl", 6) == 0) {
        // The renderer's GL context is current once it has been made.
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int GlRenderer = 0x1F01;
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
          glRenderer = reinterpret_cast<const char*>(get(GlRenderer));
        }
      }
      surface = SoftwareRenderer((info.flags & SDL_RENDERER_ACCELERATED) != 0, glRenderer);
    }
    if (surface && renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (surface) {
    // Otherwise SDL would back the window surface with a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) SdlFailure("cannot draw into the window");
  }
  return surface;
}

void SdlBackend::openAudio() {
  // Without sound the game plays on silently, after one line that says so.
  QuietAlsa();
  const auto noSound = [] { std::cerr << "holvikiituri: no sound: " << SDL_GetError() << "\n"; };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    noSound();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = AudioBufferSamples;
  want.callback = AudioCallback;
  // The synth lives at a fixed address before the device can call it; its rate is set below.
  synth_ = std::make_unique<ToneSynth>(want.freq);
  want.userdata = synth_.get();
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    noSound();
    synth_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (have.freq != want.freq) {
    SDL_CloseAudioDevice(device);
    want.freq = have.freq;
    synth_ = std::make_unique<ToneSynth>(want.freq);
    want.userdata = synth_.get();
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      noSound();
      synth_.reset();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
  }
  audio_ = device;
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlBackend::Close() {
  if (audio_ != 0) {
    // The last note fades out rather than being cut off.
    const double until = MonotonicSeconds() + 0.25;
    while (!synth_->Silent() && MonotonicSeconds() < until) SDL_Delay(5);
    SDL_Delay(static_cast<Uint32>(1000 * AudioBufferSamples / synth_->sampleRate() + 5));
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    synth_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  surface_ = nullptr;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    SettleX11Window();
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  if (window_ != nullptr) {
    SDL_Quit();
    StopWatchingX11Window();
  }
  window_ = nullptr;
}

void SdlBackend::updateRefreshPeriod() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriod_ = 1.0 / mode.refresh_rate;
  } else {
    refreshPeriod_ = 1.0 / 60.0;
  }
}

void SdlBackend::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
  held_ = screen_ != nullptr;
}

void SdlBackend::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;
          held_ = screen_ != nullptr;
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          updateRefreshPeriod();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SDL_ShowCursor(SDL_DISABLE);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The queue keeps its keys; the system sends no repeats to a window without focus,
          // and SDL no controller events, so a held control is let go.
          SDL_ShowCursor(SDL_ENABLE);
          for (Pad& pad : pads_) pad.keys.ReleaseAll();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      if (IsFullscreenToggle(k.sym, k.mod)) {
        if (e.key.repeat == 0) toggleFullscreen();
        break;
      }
      if (auto item = KeyPressItem(k.sym, k.scancode, k.mod, lineInput_)) keys_.push_back(*item);
      break;
    }
    case SDL_SYSWMEVENT:
      if (NoteX11Event(*e.syswm.msg)) closeRequested_ = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      handlePadEvent(e);
      break;
    case SDL_TEXTINPUT:
      if (!lineInput_) break;
      for (char c : TypedTextToCp437(e.text.text)) {
        keys_.push_back({InputItem::Key, static_cast<std::uint8_t>(c), 0});
      }
      break;
    default:
      break;
  }
}

void SdlBackend::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  queueRepeats();
  // A window destroyed from outside ends the program as its close button does.
  if (StopSignalled() || X11WindowLost()) closeRequested_ = true;
}

void SdlBackend::openPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const Pad& pad : pads_) {
    if (pad.id == id) {
      SDL_GameControllerClose(controller);  // already open: SDL counts the opens
      return;
    }
  }
  pads_.push_back({controller, id, PadKeys{}});
}

void SdlBackend::closePad(SDL_JoystickID id) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (it->id == id) {
      SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      return;
    }
  }
}

void SdlBackend::handlePadEvent(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    openPad(e.cdevice.which);
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    closePad(e.cdevice.which);
    return;
  }
  const SDL_JoystickID id = e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which;
  auto pad = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  if (pad == pads_.end()) return;
  const double now = MonotonicSeconds();
  std::optional<InputItem> item;
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) item = pad->keys.StickX(e.caxis.value, now);
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) item = pad->keys.StickY(e.caxis.value, now);
  } else {
    std::optional<PadControl> control;
    switch (e.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        control = PadControl::Up;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        control = PadControl::Down;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        control = PadControl::Left;
        break;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        control = PadControl::Right;
        break;
      case SDL_CONTROLLER_BUTTON_A:  // the south button, whatever its label
        control = PadControl::South;
        break;
      case SDL_CONTROLLER_BUTTON_START:
        control = PadControl::Start;
        break;
      case SDL_CONTROLLER_BUTTON_BACK:
        control = PadControl::Back;
        break;
      default:
        break;
    }
    if (control) item = pad->keys.Button(*control, e.type == SDL_CONTROLLERBUTTONDOWN, now);
  }
  if (item) keys_.push_back(*item);
}

void SdlBackend::queueRepeats() {
  if (pads_.empty()) return;
  const double now = MonotonicSeconds();
  for (Pad& pad : pads_) {
    if (auto item = pad.keys.Repeat(now)) keys_.push_back(*item);
  }
}

std::optional<double> SdlBackend::untilNextRepeat() const {
  std::optional<double> next;
  for (const Pad& pad : pads_) {
    if (auto due = pad.keys.NextRepeat()) next = next ? std::min(*next, *due) : *due;
  }
  if (next) return *next - MonotonicSeconds();
  return std::nullopt;
}

InputItem SdlBackend::pollInput() {
  pumpEvents();
  if (closeRequested_) return {InputItem::End, 0, 0};
  InputItem item{InputItem::Idle, 0, 0};
  if (!keys_.empty()) {
    item = keys_.front();
    keys_.pop_front();
  }
  return item;
}

void SdlBackend::waitForInput() {
  // Sleeps until a key arrives or the program is to end; the time-out only lets a held-back
  // present and a stop signal through.
  for (;;) {
    pumpEvents();
    if (closeRequested_ || !keys_.empty()) return;
    presentIfDue();
    int timeout = LongestWaitMs;
    const auto wakeBefore = [&](double seconds) {
      timeout = std::min(timeout, std::clamp(static_cast<int>(seconds * 1000.0) + 1, 1, timeout));
    };
    if (held_) wakeBefore(lastPresent_ + refreshPeriod_ - MonotonicSeconds());
    if (auto repeat = untilNextRepeat()) wakeBefore(*repeat);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) handleEvent(e);
  }
}

double SdlBackend::secondsSinceMidnight() {
  return LocalSecondsSinceMidnight();
}

double SdlBackend::now() {
  return MonotonicSeconds();
}

void SdlBackend::sleepUntil(double t) {
  sleepShowing(t);
}

void SdlBackend::sleepShowing(double t) {
  if (held_) {
    const double due = lastPresent_ + refreshPeriod_;
    if (due < t) {
      SleepUntilMonotonic(due);
      presentNow();
    }
  }
  SleepUntilMonotonic(t);
}

void SdlBackend::present(const Screen& screen) {
  screen_ = &screen;
  held_ = true;
  presentIfDue();
}

void SdlBackend::presentIfDue() {
  // A small tolerance, so that a present falling just short of a refresh is not put off a
  // whole frame.
  if (held_ && MonotonicSeconds() >= lastPresent_ + refreshPeriod_ - 0.0005) presentNow();
}

void SdlBackend::presentNow() {
  held_ = false;
  if (screen_ == nullptr) return;
  const std::uint8_t* src = screen_->pixels();
  const std::size_t size = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
  const bool full = redraw_ || shown_.size() != size;
  // A key wait presents before every sleep; an unchanged picture is not drawn again.
  if (!full && std::memcmp(shown_.data(), src, size) == 0) return;
  redraw_ = false;
  lastPresent_ = MonotonicSeconds();
  if (renderer_ != nullptr) {
    presentWithRenderer(src);
  } else {
    presentToSurface(src, full);
  }
  shown_.assign(src, src + size);
}

void SdlBackend::presentWithRenderer(const std::uint8_t* src) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < ScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* in = src + y * ScreenWidth;
    for (int x = 0; x < ScreenWidth; ++x) row[x] = palette_[in[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  // The same place as on the surface path: the largest whole multiple that fits, centred; the
  // bars around it are cleared, unless the picture fills the window.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PictureArea area = FitPicture(w, h);
  if (area.w != w || area.h != h) SDL_RenderClear(renderer_);
  const SDL_Rect target{area.x, area.y, area.w, area.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlBackend::presentToSurface(const std::uint8_t* src, bool full) {
  // The window surface is in pixels (HiDPI included) and is made anew after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    redraw_ = true;  // try again, whole, at the next present
    return;
  }
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    full = true;
  }
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (surface->format->format != surfaceFormat_) {
    surfaceFormat_ = surface->format->format;
    for (int i = 0; i < 16; ++i) {
      const Rgb& c = StandardPalette[i];
      surfacePalette_[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
    }
  }
  // Painted directly when the surface has 32-bit pixels, otherwise through the staging copy.
  const bool direct = surface->format->BytesPerPixel == 4;
  SDL_Surface* target = surface;
  const std::uint32_t(*palette)[16] = &surfacePalette_;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (staging_ == nullptr) {
        redraw_ = true;
        return;
      }
      full = true;
    }
    target = staging_;
    palette = &palette_;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
    redraw_ = true;
    return;
  }
  const PixelBuffer out{static_cast<std::uint32_t*>(target->pixels), target->pitch, target->w,
                        target->h};
  const PictureArea area = FitPicture(target->w, target->h);
  changed_.clear();
  if (full) FillBars(area, (*palette)[0], out);
  PaintChangedRows(src, full ? nullptr : shown_.data(), *palette, area, out, changed_);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (full) changed_.assign(1, PixelRect{0, 0, target->w, target->h});

  rects_.clear();
  for (const PixelRect& r : changed_) rects_.push_back({r.x, r.y, r.w, r.h});
  if (!direct) {
    for (SDL_Rect r : rects_) SDL_BlitSurface(staging_, &r, surface, &r);
  }
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void SdlBackend::playTone(double hz, double soundSeconds, double silentSeconds) {
  if (synth_) synth_->Queue(hz, soundSeconds, silentSeconds);
}

void SdlBackend::paceFrame(double seconds) {
  const double deadline = pacer_.NextDeadline(MonotonicSeconds(), seconds);
  sleepShowing(deadline);
}

void SdlBackend::setLineInput(bool on) {
  if (on == lineInput_) return;
  lineInput_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void ShowErrorBox(const std::string& line) {
  // SDL shows the box from a process of its own and waits for it there; a stop signal to the
  // game would end the game and leave the box on the screen. So the box is shown from a child
  // in a process group of its own, which the stop signal ends too. The stop signals wait until
  // each side is ready for them.
  InstallStopSignals();
  sigset_t stops, before;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, &before);
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    // The box, unlike the game, simply ends at a stop signal.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "HOLVIKIITURI", line.c_str(), nullptr);
    _exit(0);
  }
  if (child > 0) {
    setpgid(child, child);  // here as well as in the child, whichever runs first
    AlsoStop(child);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "HOLVIKIITURI", line.c_str(), nullptr);
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  AlsoStop(0);
}

}  // namespace hk
