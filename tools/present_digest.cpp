// Present digest: plays one input script headless and in-process, exactly as
// `holvikiituri --headless --play FILE` does in the current folder, and folds the whole surface
// into one running digest at every present. It prints the number of presents and the digest, so
// that two builds can be shown to have shown the very same pictures, frame by frame:
//
//   present_digest FILE
//   -> PRESENTS DIGEST          (32 hex digits; the run's error report, if any, goes to stderr)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "backend/headless/headless_backend.hpp"
#include "core/game_state.hpp"
#include "input/script.hpp"
#include "platform/errors/error_report.hpp"
#include "platform/services.hpp"
#include "platform/surface/screen.hpp"
#include "program/dispatcher.hpp"

namespace {

// Four multiply-rotate lanes over the surface's 64-bit words, so that the lanes run side by side;
// two 64-bit halves carry the result from one present to the next.
struct Digest {
  std::uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
  std::uint64_t presents = 0;

  static std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
  static std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    return rotl(h ^ w, 27) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  }
  static std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }

  void add(const hk::Screen& screen) {
    constexpr std::size_t Words = std::size_t{hk::ScreenWidth} * hk::ScreenHeight / 8;
    const std::uint8_t* p = screen.pixels();
    std::uint64_t l[4] = {a, b, a ^ 0xA4093822299F31D0ull, b ^ 0x082EFA98EC4E6C89ull};
    for (std::size_t i = 0; i < Words; i += 4) {
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w;
        std::memcpy(&w, p + 8 * (i + k), 8);
        l[k] = mix(l[k], w);
      }
    }
    ++presents;
    a = finish(l[0] ^ rotl(l[2], 17) ^ presents);
    b = finish(l[1] ^ rotl(l[3], 41) ^ a);
  }
};

class DigestBackend : public hk::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void present(const hk::Screen& screen) override { digest.add(screen); }
  Digest digest;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: present_digest FILE\n";
    return 2;
  }
  hk::Script script;
  std::string error;
  if (!hk::LoadScriptFile(argv[1], script, error)) {
    std::cerr << "present_digest: " << error << "\n";
    return 2;
  }
  DigestBackend backend(std::move(script));
  auto services = std::make_unique<hk::Services>(backend);
  auto g = std::make_unique<hk::GameState>();
  int status = 0;
  try {
    hk::runProgram(*g, *services);
  } catch (const hk::ErrorReport& report) {
    std::cerr << report.what() << "\n";
    status = 1;
  }
  // The surface as the run left it counts as one more picture.
  backend.digest.add(services->screen);
  std::printf("%llu %016llx%016llx\n", static_cast<unsigned long long>(backend.digest.presents),
              static_cast<unsigned long long>(backend.digest.a),
              static_cast<unsigned long long>(backend.digest.b));
  return status;
}
