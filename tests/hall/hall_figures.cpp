// The hall's figures: what verifying a run costs next to a headless run of the same script, and
// how many distinct whole games a hall verifies a second with 64 clients posting at once, with
// the answer times they see. Bounded in count and in time; talks to 127.0.0.1 only.
//   hall_figures [RUNS]   (default 256 posts)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "hall/fresh_store.hpp"
#include "hall/hall_process.hpp"
#include "hall/run_verifier.hpp"
#include "hall/sample_runs.hpp"
#include "hall/worker_pool.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int Clients = 64;
constexpr std::chrono::seconds LoadTime{90};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

// Verifying the whole game against playing it headless, in turns, in a folder with the shipped
// taxi.top (as the hall and the headless program each play it). Both play the cut script, which
// ends at the completion screen, so that neither writes taxi.top.
void VerificationCost() {
  const hk::test::ScratchFolder folder;
  std::ofstream("taxi.top", std::ios::binary) << hk::test::ShippedScores();
  const std::string script = hk::VerifyRun(hk::test::WholeGameVariant(0)).script;
  hk::test::PlaySetup here;
  here.scratch = false;
  std::vector<double> verify, headless;
  for (int round = 0; round < 15; ++round) {
    auto t0 = Clock::now();
    const hk::RunOutcome run = hk::VerifyRun(script);
    verify.push_back(Ms(Clock::now() - t0).count());
    t0 = Clock::now();
    const hk::test::PlayResult played = hk::test::PlayScriptText(script, here);
    headless.push_back(Ms(Clock::now() - t0).count());
    if (run.verdict != hk::RunVerdict::Verified || !played.problem.empty()) {
      std::printf("hall figures: the whole game did not verify: %s\n", run.message.c_str());
      std::exit(1);
    }
  }
  std::printf(
      "hall figures: verifying the whole game costs %.2f x a headless run of it "
      "(%.1f ms against %.1f ms, medians of 15)\n",
      Median(verify) / Median(headless), Median(verify), Median(headless));
}

// Distinct whole games posted by 64 clients at once to a hall on an SQLite file.
void Load(int runs) {
  const hk::test::FreshStore store(hk::test::StoreKind::Sqlite);
  const hk::test::HallProcess hall({"--store", store.location(), "--runs-per-minute", "1000000"});
  if (!hall.serving()) {
    std::printf("hall figures: the hall did not start: %s\n", hall.errors().c_str());
    std::exit(1);
  }
  std::vector<std::string> bodies;
  for (int i = 0; i < runs; ++i) {
    bodies.push_back(
        nlohmann::json{{"name", "Figures"}, {"script", hk::test::WholeGameVariant(i)}}.dump());
  }
  std::mutex mutex;
  std::vector<double> times;
  int refused = 0;
  int next = 0;
  const auto started = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < Clients; ++c) {
    clients.emplace_back([&] {
      for (;;) {
        int n = 0;
        {
          const std::lock_guard<std::mutex> lock(mutex);
          if (next >= runs || Clock::now() - started > LoadTime) return;
          n = next++;
        }
        const auto t0 = Clock::now();
        const hk::test::HttpAnswer a = hk::test::PostJson(hall.port(), "/api/runs", bodies[n]);
        const double ms = Ms(Clock::now() - t0).count();
        const std::lock_guard<std::mutex> lock(mutex);
        if (a.status == 201) {
          times.push_back(ms);
        } else {
          ++refused;
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (times.empty() || refused > 0) {
    std::printf("hall figures: %d of %d posts were refused\n", refused, runs);
    std::exit(1);
  }
  std::printf(
      "hall figures: %zu distinct whole games from %d clients at once, %u replay threads, "
      "SQLite: %.1f runs/s; answers p50 %.0f ms, p99 %.0f ms\n",
      times.size(), Clients, hk::CoresAvailable(), static_cast<double>(times.size()) / seconds,
      Percentile(times, 50), Percentile(times, 99));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(Clients, std::atoi(argv[1])) : 256;
  VerificationCost();
  Load(runs);
  return 0;
}
