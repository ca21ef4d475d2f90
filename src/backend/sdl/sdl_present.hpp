#pragma once
// The two ways the picture reaches the window, and the choice between them:
//  - through an accelerated renderer: a streaming texture, scaled by the GPU;
//  - into the window surface: palette and nearest-neighbour scale done here, only the rows
//    that changed, sent with SDL_UpdateWindowSurfaceRects. A GL renderer that rasterises on
//    the processor (llvmpipe, softpipe; virtual displays, machines without a GPU driver) spends
//    far more time scaling and reading back a whole frame than this does.
// The renderer decides: the surface path when it is not accelerated or its GL driver is a
// software one. The environment variable HOLVIKIITURI_PRESENT=gpu or =surface forces a path.
// Both place the picture alike: the largest whole multiple that fits, centred, black bars
// around it.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/window/surface_paint.hpp"
#include "platform/backend/presentation_extras.hpp"

namespace hk {

class SdlPresenter {
 public:
  // Chooses the path for the window and makes what it needs; throws std::runtime_error when
  // nothing can draw into the window. A renderer may make the window anew.
  explicit SdlPresenter(SDL_Window* window);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Clears the window to black, before the first picture.
  void clear();

  // Shows `indices` (640 x 480 colour indices) with `ghost`'s outline over it. `shown` is the
  // picture the window shows now, so that the surface path paints only the rows that differ
  // (the ghost's rows must differ there); null paints everything. False when the picture did
  // not reach the window and has to be painted whole next time.
  bool paint(const std::uint8_t* indices, const std::uint8_t* shown, const GhostMark& ghost);

 private:
  // Makes the renderer unless the surface path is asked for or the renderer turns out to draw
  // on the processor; true for the surface path.
  bool chooseSurface();
  void paintWithRenderer(const std::uint8_t* indices, const GhostMark& ghost);
  bool paintToSurface(const std::uint8_t* indices, const std::uint8_t* shown,
                      const GhostMark& ghost);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint32_t palette_[16] = {};  // ARGB8888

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
