#include "backend/sdl/sdl_present.hpp"

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "backend/sdl/sdl_session.hpp"
#include "backend/sdl/x11_window.hpp"
#include "platform/surface/screen.hpp"

namespace hk {

namespace {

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

// The name of the GL driver behind a renderer, if it is a GL one.
const char* GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
  // The renderer's GL context is current once it has been made.
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int GlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  return get != nullptr ? reinterpret_cast<const char*>(get(GlRenderer)) : nullptr;
}

bool Accelerated(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  return (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, const std::array<Rgb, 16>& colours, FillMode fill)
    : window_(window),
      colours_(colours),
      fill_(fill),
      argb_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight) {
  PaletteArgb(colours_, palette_);
  if (!chooseSurface()) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    if (texture_ == nullptr) {
      SDL_DestroyRenderer(renderer_);
      SdlFailure("cannot create the screen texture");
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
}

SdlPresenter::~SdlPresenter() {
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

bool SdlPresenter::chooseSurface() {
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
      surface = SoftwareRenderer(Accelerated(renderer_), GlRendererName(renderer_));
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

void SdlPresenter::clear() {
  if (renderer_ != nullptr) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
}

bool SdlPresenter::paint(const std::uint8_t* indices, const std::uint8_t* shown,
                         const Overlay& overlay) {
  if (!overlay.empty()) ComposeOverlay(indices, palette_, overlay, argb_.data());
  if (renderer_ != nullptr) {
    paintWithRenderer(indices, overlay);
    return true;
  }
  return paintToSurface(indices, overlay.empty() ? shown : nullptr, overlay);
}

SDL_Texture* SdlPresenter::scaledTexture(int prescale) {
  if (scaled_ != nullptr && scaledPrescale_ == prescale) return scaled_;
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaledPrescale_ = prescale;
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              ScreenWidth * prescale, ScreenHeight * prescale);
  if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  return scaled_;
}

void SdlPresenter::paintWithRenderer(const std::uint8_t* indices, const Overlay& overlay) {
  // The texture takes the whole picture every time: one that cannot be locked leaves this
  // picture out, and the next one that differs brings all of it.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < ScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    if (!overlay.empty()) {
      std::memcpy(row, argb_.data() + y * ScreenWidth, ScreenWidth * sizeof(std::uint32_t));
      continue;
    }
    const std::uint8_t* in = indices + y * ScreenWidth;
    for (int x = 0; x < ScreenWidth; ++x) row[x] = palette_[in[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PictureFill fill = FillPicture(w, h, fill_);
  // The sharp fill: the whole multiple first, then the linear step to the exact size.
  SDL_Texture* source = texture_;
  if (fill.smooth) {
    if (SDL_Texture* scaled = scaledTexture(fill.prescale)) {
      SDL_SetRenderTarget(renderer_, scaled);
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = scaled;
    }
  }
  // The bars around the picture are cleared, unless the picture fills the window.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (fill.w != w || fill.h != h) SDL_RenderClear(renderer_);
  const SDL_Rect target{fill.x, fill.y, fill.w, fill.h};
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

bool SdlPresenter::paintToSurface(const std::uint8_t* indices, const std::uint8_t* shown,
                                  const Overlay& overlay) {
  // The window surface is in pixels (HiDPI included) and is made anew after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  bool full = shown == nullptr;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    full = true;
  }
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (surface->format->format != surfaceFormat_) {
    surfaceFormat_ = surface->format->format;
    for (int i = 0; i < 16; ++i) {
      const Rgb& c = colours_[i];
      surfacePalette_[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
    }
  }
  // Painted directly when the surface has 32-bit pixels (in the overlay's ARGB order, for an
  // overlay), otherwise through the staging copy.
  const bool argbOrder = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                         surface->format->format == SDL_PIXELFORMAT_RGB888;
  const bool direct = surface->format->BytesPerPixel == 4 && (overlay.empty() || argbOrder);
  SDL_Surface* target = surface;
  const std::uint32_t(*palette)[16] = &surfacePalette_;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (staging_ == nullptr) return false;
      full = true;
    }
    target = staging_;
    palette = &palette_;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  const PixelBuffer out{static_cast<std::uint32_t*>(target->pixels), target->pitch, target->w,
                        target->h};
  const PictureFill fill = FillPicture(target->w, target->h, fill_);
  changed_.clear();
  if (full) FillBars(fill, (*palette)[0], out);
  if (!overlay.empty()) {
    // The overlay is painted in ARGB, through the staging copy where the surface is not 32-bit.
    PaintArgbPicture(argb_.data(), fill, out);
  } else {
    PaintChangedRows(indices, full ? nullptr : shown, *palette, fill, out, changed_);
  }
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
  return true;
}

}  // namespace hk
