// Measures the time from a key event to the present that shows its effect, in the real window
// backend: a second thread posts key presses at random moments, the main thread runs frames as
// the game does (poll, draw, present, pace) and notes when the frame that took each key has
// been presented. Prints the median, the 99th percentile and the worst case in milliseconds,
// once for a picture that also changes in every frame (as in play, where presents run at the
// display's refresh rate) and once for a still picture (as in the menus). First, the time
// from opening the window to its first present.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "backend/sdl/sdl_backend.hpp"
#include "backend/window/frame_pacer.hpp"
#include "platform/surface/screen.hpp"

namespace {

void Measure(hk::SdlBackend& backend, hk::Screen& screen, int presses, bool moving) {
  std::atomic<double> postedAt{0};
  std::atomic<bool> taken{true};
  std::thread poster([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(30, 80);
    for (int i = 0; i < presses; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      while (!taken.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_SPACE;
      e.key.keysym.scancode = SDL_SCANCODE_SPACE;
      taken.store(false);
      postedAt.store(hk::MonotonicSeconds());
      SDL_PushEvent(&e);
    }
  });

  std::vector<double> latencies;
  double waitingSince = -1, keyPostedAt = 0;
  int colour = 1;
  int frame = 0;
  while (static_cast<int>(latencies.size()) < presses) {
    const hk::InputItem item = backend.pollInput();
    if (item.kind == hk::InputItem::Key) {
      // The effect: the whole surface changes colour in this frame.
      colour = colour % 15 + 1;
      screen.FillBox(0, 0, 639, 479, colour);
      keyPostedAt = postedAt.load();
      waitingSince = hk::MonotonicSeconds();
      taken.store(true);
    }
    if (moving) {
      ++frame;
      screen.DrawLine(frame % 640, 0, frame % 640, 479, frame / 640 % 2 ? 1 : 15);
    }
    backend.present(screen);
    backend.paceFrame(0);
    if (waitingSince >= 0 && backend.lastPresentTime() >= waitingSince) {
      latencies.push_back(backend.lastPresentTime() - keyPostedAt);
      waitingSince = -1;
    }
  }
  poster.join();
  std::sort(latencies.begin(), latencies.end());
  const auto ms = [&](double q) {
    return 1000 * latencies[std::min(latencies.size() - 1, std::size_t(q * latencies.size()))];
  };
  std::printf(
      "key to present, %s picture, %d presses: median %.2f ms, 99%% %.2f ms, worst %.2f ms\n",
      moving ? "changing" : "still", presses, ms(0.5), ms(0.99), 1000 * latencies.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 200;
  hk::WindowOptions options;
  options.scale = 2;
  options.mute = true;
  const double opening = hk::MonotonicSeconds();
  hk::SdlBackend backend(options);
  static hk::Screen screen;
  screen.InitScreen();
  backend.present(screen);
  std::printf("window opened and first picture presented: %.1f ms\n",
              1000 * (backend.lastPresentTime() - opening));
  Measure(backend, screen, presses, true);
  Measure(backend, screen, presses, false);
  return 0;
}
