// Speed of the drawing calls that a frame of play issues. The surface leaves out what it knows
// to be drawn already, so most cases move their figure a pixel on every call (a line drawn for
// the first time); the "Again" cases draw the same figure in the same colour over and over, as
// the game draws its border, pads, walls and status texts. The spinning line and the turning
// arc are wiped where they were and drawn on, which the surface does in one pass. The same
// cases on the reference surface, which draws by the rules alone, end in "Reference".
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace {

using hk::ReferenceSurface;
using hk::Screen;

template <typename Surface>
std::unique_ptr<Surface> NewScreen() {
  auto screen = std::make_unique<Surface>();
  screen->InitScreen();
  return screen;
}

// Each case on the surface the game draws on, and as NAMEReference on the reference surface.
#define HK_ON_BOTH_SURFACES(name)                \
  BENCHMARK_TEMPLATE(name, Screen)->Name(#name); \
  BENCHMARK_TEMPLATE(name, ReferenceSurface)->Name(#name "Reference")

// A shift of 0..199 pixels that changes on every call, so that no line comes back soon enough
// to be kept as standing.
float Step(int& i) {
  return static_cast<float>(i++ % 200);
}

template <typename Surface>
void BM_DrawLineHorizontal(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(10, 40 + d, 630, 40 + d, 4);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawLineHorizontal);

template <typename Surface>
void BM_DrawLineVertical(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(10 + d, 40, 10 + d, 450, 4);
    benchmark::ClobberMemory();
  }
}

template <typename Surface>
void BM_DrawLineVerticalAgain(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->DrawLine(10, 40, 10, 450, 4);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawLineVertical);
HK_ON_BOTH_SURFACES(BM_DrawLineVerticalAgain);

template <typename Surface>
void BM_DrawLineSlanted(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(20 + d, 450, 600 + d, 60, 4);
    benchmark::ClobberMemory();
  }
}

template <typename Surface>
void BM_DrawLineSlantedAgain(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->DrawLine(20, 450, 600, 60, 4);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawLineSlanted);
HK_ON_BOTH_SURFACES(BM_DrawLineSlantedAgain);

template <typename Surface>
void BM_DrawLineClipped(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(-200.3f + d, 500.6f, 700.2f + d, -30.4f, 4);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawLineClipped);

// The spinning line of the late levels: its black copy is drawn over where it stood, then it is
// drawn a step further round. The ends move every frame, so no two calls draw the same line.
template <typename Surface>
void BM_SpinningLine(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  float i = 0, j = 0;
  for (auto _ : state) {
    screen->DrawLine(i + 10, j + 40, 630 - i, 450 - j, 0);
    i += 0.7f;
    if (i >= 620.0f) {
      i = 620;
      j += 0.7f;
    }
    if (j >= 410.0f) i = j = 0;
    screen->DrawLine(i + 10, j + 40, 630 - i, 450 - j, 3);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_SpinningLine);

template <typename Surface>
void BM_TaxiCabinStroke(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  float x = 300.25f;
  for (auto _ : state) {
    screen->DrawLine(x + 10, 95, x + 15, 99, 14);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_TaxiCabinStroke);

template <typename Surface>
void BM_FillBoxPad(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int colour = 0;
  for (auto _ : state) {
    screen->FillBox(100, 400, 200, 449, colour++ & 15);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_FillBoxPad);

template <typename Surface>
void BM_FillBoxTaxiBody(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->FillBox(301, 101, 319, 104, 14);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_FillBoxTaxiBody);

template <typename Surface>
void BM_FillBoxPlayfield(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  int colour = 0;
  for (auto _ : state) {
    screen->FillBox(11, 41, 629, 449, colour++ & 15);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_FillBoxPlayfield);

template <typename Surface>
void BM_DrawBoxPlayfield(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->DrawBox(10, 40, 630, 450, 4);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawBoxPlayfield);

template <typename Surface>
void BM_DrawCircle(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  const float r = static_cast<float>(state.range(0));
  for (auto _ : state) {
    screen->DrawCircle(300, 270, r, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(BM_DrawCircle, Screen)->Name("BM_DrawCircle")->Arg(2)->Arg(6)->Arg(130);
BENCHMARK_TEMPLATE(BM_DrawCircle, ReferenceSurface)
    ->Name("BM_DrawCircleReference")
    ->Arg(2)
    ->Arg(6)
    ->Arg(130);

template <typename Surface>
void BM_DrawCirclePartlyOff(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->DrawCircle(5, 240, 130, 7);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawCirclePartlyOff);

template <typename Surface>
void BM_DrawArc(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  float start = 1.5f, end = 0.0f;
  for (auto _ : state) {
    screen->DrawArc(300, 270, 130, 4, start, end);
    start += 0.0075f;
    end += 0.0075f;
    if (start > 6.2f) start = 0;
    if (end > 6.2f) end = 0;
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_DrawArc);

// The rotating arc of the late levels: wiped at its angles, then drawn turned a little further.
template <typename Surface>
void BM_TurningArc(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  float start = 1.5f, end = 0.0f;
  for (auto _ : state) {
    screen->DrawArc(300, 270, 130, 0, start, end);
    start += 0.0075f;
    end += 0.0075f;
    if (start > 6.2f) start = 0;
    if (end > 6.2f) end = 0;
    screen->DrawArc(300, 270, 130, 4, start, end);
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_TurningArc);

template <typename Surface>
void BM_ClearScreen(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    screen->ClearScreen();
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_ClearScreen);

template <typename Surface>
void BM_PrintStatusLine(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  for (auto _ : state) {
    hk::MoveTextCursor(*screen, 1, 50);
    hk::PrintText(*screen, "- Hei taksi!!!   ");
    benchmark::ClobberMemory();
  }
}
HK_ON_BOTH_SURFACES(BM_PrintStatusLine);

template <typename Surface>
void BM_PixelColour(benchmark::State& state) {
  auto screen = NewScreen<Surface>();
  screen->DrawBox(10, 40, 630, 450, 4);
  float x = 10.3f;
  int sum = 0;
  for (auto _ : state) {
    sum += screen->PixelColour(x, 40.4f);
    x += 0.5f;
    if (x > 641) x = -2;
    benchmark::DoNotOptimize(sum);
  }
}
HK_ON_BOTH_SURFACES(BM_PixelColour);

}  // namespace
