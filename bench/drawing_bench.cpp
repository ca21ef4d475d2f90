// Speed of the drawing calls that a frame of play issues. The surface leaves out what it knows
// to be drawn already, so most cases move their figure a pixel on every call (a line drawn for
// the first time); the "Again" cases draw the same figure in the same colour over and over, as
// the game draws its border, pads, walls and status texts.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace {

using hk::Screen;

std::unique_ptr<Screen> NewScreen() {
  auto screen = std::make_unique<Screen>();
  screen->InitScreen();
  return screen;
}

// A shift of 0..199 pixels that changes on every call, so that no line comes back soon enough
// to be kept as standing.
float Step(int& i) {
  return static_cast<float>(i++ % 200);
}

void BM_DrawLineHorizontal(benchmark::State& state) {
  auto screen = NewScreen();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(10, 40 + d, 630, 40 + d, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineHorizontal);

void BM_DrawLineVertical(benchmark::State& state) {
  auto screen = NewScreen();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(10 + d, 40, 10 + d, 450, 4);
    benchmark::ClobberMemory();
  }
}

void BM_DrawLineVerticalAgain(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->DrawLine(10, 40, 10, 450, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineVertical);
BENCHMARK(BM_DrawLineVerticalAgain);

void BM_DrawLineSlanted(benchmark::State& state) {
  auto screen = NewScreen();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(20 + d, 450, 600 + d, 60, 4);
    benchmark::ClobberMemory();
  }
}

void BM_DrawLineSlantedAgain(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->DrawLine(20, 450, 600, 60, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineSlanted);
BENCHMARK(BM_DrawLineSlantedAgain);

void BM_DrawLineClipped(benchmark::State& state) {
  auto screen = NewScreen();
  int i = 0;
  for (auto _ : state) {
    const float d = Step(i);
    screen->DrawLine(-200.3f + d, 500.6f, 700.2f + d, -30.4f, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawLineClipped);

// The spinning line of the late levels: its black copy is drawn over where it stood, then it is
// drawn a step further round. The ends move every frame, so no two calls draw the same line.
void BM_SpinningLine(benchmark::State& state) {
  auto screen = NewScreen();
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
BENCHMARK(BM_SpinningLine);

void BM_TaxiCabinStroke(benchmark::State& state) {
  auto screen = NewScreen();
  float x = 300.25f;
  for (auto _ : state) {
    screen->DrawLine(x + 10, 95, x + 15, 99, 14);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TaxiCabinStroke);

void BM_FillBoxPad(benchmark::State& state) {
  auto screen = NewScreen();
  int colour = 0;
  for (auto _ : state) {
    screen->FillBox(100, 400, 200, 449, colour++ & 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxPad);

void BM_FillBoxTaxiBody(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->FillBox(301, 101, 319, 104, 14);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxTaxiBody);

void BM_FillBoxPlayfield(benchmark::State& state) {
  auto screen = NewScreen();
  int colour = 0;
  for (auto _ : state) {
    screen->FillBox(11, 41, 629, 449, colour++ & 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxPlayfield);

void BM_DrawBoxPlayfield(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->DrawBox(10, 40, 630, 450, 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawBoxPlayfield);

void BM_DrawCircle(benchmark::State& state) {
  auto screen = NewScreen();
  const float r = static_cast<float>(state.range(0));
  for (auto _ : state) {
    screen->DrawCircle(300, 270, r, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCircle)->Arg(2)->Arg(6)->Arg(130);

void BM_DrawCirclePartlyOff(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->DrawCircle(5, 240, 130, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCirclePartlyOff);

void BM_DrawArc(benchmark::State& state) {
  auto screen = NewScreen();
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
BENCHMARK(BM_DrawArc);

void BM_ClearScreen(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    screen->ClearScreen();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearScreen);

void BM_PrintStatusLine(benchmark::State& state) {
  auto screen = NewScreen();
  for (auto _ : state) {
    hk::MoveTextCursor(*screen, 1, 50);
    hk::PrintText(*screen, "- Hei taksi!!!   ");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintStatusLine);

void BM_PixelColour(benchmark::State& state) {
  auto screen = NewScreen();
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
BENCHMARK(BM_PixelColour);

}  // namespace
