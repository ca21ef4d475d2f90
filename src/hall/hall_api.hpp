#pragma once
// The hall's JSON API, apart from the network: what each request is answered with.
//   POST /api/runs           {"name", "script"} -> 201 {"id", "score", "level", "frames",
//                            "start", "viewer"}; 400, 409, 422, 503 otherwise
//   GET  /api/board?start=LEVEL&limit=N[&practice=1]  -> the ranked entries
//   GET  /api/runs/ID/script -> the cut script as text
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "hall/run_store.hpp"
#include "hall/run_verifier.hpp"

namespace hk {

// A post's body is refused past this many bytes, before it is read.
constexpr std::size_t MaxPostBytes = std::size_t{2} << 20;

struct HallReply {
  unsigned status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
};

HallReply ErrorReply(unsigned status, const std::string& message);

enum class ApiRoute { PostRun, Board, Script, None };

// Which API call a request is; None for a path outside /api/ (the site's files). `id` is set
// for Script. `wrongMethod` is set for a known path asked with another method.
struct ApiTarget {
  ApiRoute route = ApiRoute::None;
  bool api = false;  // the path is under /api/
  bool wrongMethod = false;
  std::int64_t id = 0;
  std::string query;  // what follows the '?'
};
ApiTarget FindApiTarget(std::string_view method, std::string_view target);

struct Submission {
  std::string name;  // as the board keeps it
  std::string script;
};
// The body of POST /api/runs, or the 400 that refuses it. Fields other than name and script,
// a claimed score among them, are ignored.
std::variant<Submission, HallReply> ReadSubmission(std::string_view body);

// Plays the run and puts it on the board.
HallReply RunReply(RunStore& store, const Submission& submission, const RunLimits& limits);
HallReply BoardReply(RunStore& store, std::string_view query);
HallReply ScriptReply(RunStore& store, std::int64_t id);

// The viewer at a run's last frame.
std::string ViewerLink(std::int64_t id, std::uint64_t lastFrame);

// The time now as the board shows it: UTC, ISO 8601, to the second.
std::string UtcNow();

// %XX and '+' of a query or path, decoded; nothing for a broken escape.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace hk
