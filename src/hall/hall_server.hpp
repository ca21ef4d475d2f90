#pragma once
// The hall on the network (Boost.Beast): the API and the site on one address. Every request has
// deadlines for its headers, for its body and for the answer, so a slow client holds neither a
// replay nor a thread; a post's size is judged from its headers, before its body is read; the
// replays run on a pool of one thread a core.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "hall/run_store.hpp"
#include "hall/run_verifier.hpp"

namespace hk {

struct HallSettings {
  std::string host = "127.0.0.1";
  std::string port = "8090";  // "0": any free port
  std::optional<std::string> site;
  int runsPerMinute = 10;
  unsigned workers = 0;  // replays at once; 0: one a core
  RunLimits limits;
  std::chrono::seconds headerTime{10};  // from the connection (or the answer before) on
  std::chrono::seconds bodyTime{30};
  std::chrono::seconds answerTime{30};
};

class HallServer {
 public:
  // Listens at once; throws std::runtime_error when it cannot.
  HallServer(const HallSettings& settings, RunStore& store);
  ~HallServer();
  HallServer(const HallServer&) = delete;
  HallServer& operator=(const HallServer&) = delete;

  // The address listened on, as "host:port".
  std::string address() const;
  // Serves until SIGINT or SIGTERM.
  void run();

  // What the connections share (hall_server.cpp).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hk
