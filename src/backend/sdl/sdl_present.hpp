#pragma once
// The two ways the picture reaches the window, and the choice between them:
//  - through an accelerated renderer: a streaming texture, scaled by the GPU;
//  - into the window surface: palette and nearest-neighbour scale done here, only the rows
//    that changed, sent with SDL_UpdateWindowSurfaceRects. A GL renderer that rasterises on
//    the processor (llvmpipe, softpipe; virtual displays, machines without a GPU driver) spends
//    far more time scaling and reading back a whole frame than this does.
// The renderer decides: the surface path when it is not accelerated or its GL driver is a
// software one. The environment variable HOLVIKIITURI_PRESENT=gpu or =surface forces a path.
// Both place and scale the picture alike, by the fill rule (platform/surface/picture_fill.hpp),
// black bars around it, and both show the window's overlay over it when there is one.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/window/overlay.hpp"
#include "backend/window/surface_paint.hpp"
#include "platform/surface/picture_fill.hpp"

namespace hk {

class SdlPresenter {
 public:
  // Chooses the path for the window and makes what it needs; throws std::runtime_error when
  // nothing can draw into the window. A renderer may make the window anew.
  SdlPresenter(SDL_Window* window, const std::array<Rgb, 16>& colours, FillMode fill);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Clears the window to black, before the first picture.
  void clear();

  // Shows `indices` (640 x 480 colour indices) with `overlay` over it. `shown` is the picture
  // the window shows now, so that the surface path paints only the rows that differ; null
  // paints everything (an overlay always does). False when the picture did not reach the window
  // and has to be painted whole next time.
  bool paint(const std::uint8_t* indices, const std::uint8_t* shown, const Overlay& overlay);

 private:
  // Makes the renderer unless the surface path is asked for or the renderer turns out to draw
  // on the processor; true for the surface path.
  bool chooseSurface();
  void paintWithRenderer(const std::uint8_t* indices, const Overlay& overlay);
  bool paintToSurface(const std::uint8_t* indices, const std::uint8_t* shown,
                      const Overlay& overlay);
  // The sharp fill's texture of the whole multiple, made (or made anew) for `prescale`; null
  // when the renderer cannot draw into a texture.
  SDL_Texture* scaledTexture(int prescale);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* scaled_ = nullptr;  // the sharp fill's whole multiple, linearly scaled
  int scaledPrescale_ = 0;
  std::array<Rgb, 16> colours_;
  FillMode fill_;
  std::uint32_t palette_[16] = {};   // ARGB8888
  std::vector<std::uint32_t> argb_;  // the picture with the overlay over it

  // The surface path (no renderer): the window surface and the palette in its pixel format;
  // `staging_` is an ARGB8888 copy for window surfaces of another pixel size.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  std::uint32_t surfaceFormat_ = 0;
  std::uint32_t surfacePalette_[16] = {};
  SDL_Surface* staging_ = nullptr;
  std::vector<PixelRect> changed_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace hk
