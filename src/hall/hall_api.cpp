/*
 * Turns requests to the hall into replies, without touching the network itself. FindApiTarget
 * classifies the method and path; its result tells the caller which reply function fits, and
 * carries the id or query that function takes. A post passes through ReadSubmission and then
 * RunReply, which replays the script and stores what the replay found, while BoardReply and
 * ScriptReply read from the store. Failures come back as HallReply values with a JSON "error"
 * text. No state is kept here between calls; what lasts lives in the RunStore passed in.
 */
#include "hall/hall_api.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "hall/board_name.hpp"

namespace hk {

namespace {

using nlohmann::json;

constexpr int DefaultLimit = 100;
constexpr int MaxLimit = 1000;
// runLevelStart turns level 26 into Completion, so 25 is the highest level a run can start on.
// BoardReply's messages spell out 25 and 1000 as text and must change together with these
// constants.
constexpr int LastLevel = 25;

// A whole number of at most 18 digits, nothing else.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  // Eighteen digits always fit in 64 signed bits, so a longer text is refused before parsing.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character that is no digit, so "12x" parses as 12;
  // comparing ptr with the end is what refuses it.
  if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

HallReply JsonReply(unsigned status, const json& body) {
  HallReply reply;
  reply.status = status;
  // With the replace handler, bytes that are not UTF-8 become U+FFFD; the default handler would
  // throw from dump instead.
  reply.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return reply;
}

}  // namespace

HallReply ErrorReply(unsigned status, const std::string& message) {
  return JsonReply(status, json{{"error", message}});
}

std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else if (c == '%') {
      unsigned value = 0;
      // Both hex digits must lie inside the text: for "%41" at i = 0, i + 2 is 2 and the size 3,
      // so it passes, while "%4" is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (ec != std::errc() || ptr != text.data() + i + 3) return std::nullopt;
      out.push_back(static_cast<char>(value));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

ApiTarget FindApiTarget(std::string_view method, std::string_view target) {
  ApiTarget t;
  const std::size_t q = target.find('?');
  const std::string_view path = target.substr(0, q);
  if (q != std::string_view::npos) t.query = std::string(target.substr(q + 1));
  if (path.substr(0, 5) != "/api/") return t;
  // Set before the route is known, so an unknown path under /api/ returns api true with route
  // None, distinct from a site file.
  t.api = true;
  const bool get = method == "GET" || method == "HEAD";
  if (path == "/api/runs") {
    t.route = ApiRoute::PostRun;
    t.wrongMethod = method != "POST";
  } else if (path == "/api/board") {
    t.route = ApiRoute::Board;
    t.wrongMethod = !get;
  } else if (path.substr(0, 10) == "/api/runs/" && path.size() > 17 &&
             path.substr(path.size() - 7) == "/script") {
    // The fixed parts take 10 and 7 characters, hence the 17: "/api/runs/12/script" has 19, which
    // leaves the 2 of "12". An id that is zero or no number leaves the route at None.
    const std::optional<std::int64_t> id = WholeNumber(path.substr(10, path.size() - 17));
    if (id && *id > 0) {
      t.route = ApiRoute::Script;
      t.id = *id;
      t.wrongMethod = !get;
    }
  }
  return t;
}

std::variant<Submission, HallReply> ReadSubmission(std::string_view body) {
  json doc;
  try {
    doc = json::parse(body);
  } catch (const json::exception&) {
    return ErrorReply(400, "the body is not JSON");
  }
  if (!doc.is_object()) return ErrorReply(400, "the body is not a JSON object");
  const auto name = doc.find("name");
  const auto script = doc.find("script");
  if (name == doc.end() || !name->is_string()) return ErrorReply(400, "no \"name\" text");
  if (script == doc.end() || !script->is_string()) return ErrorReply(400, "no \"script\" text");
  std::string error;
  std::optional<std::string> checked = BoardName(name->get_ref<const std::string&>(), error);
  if (!checked) return ErrorReply(400, error);
  // The name stored is the one BoardName returned, trimmed of blanks, not the text as posted.
  return Submission{std::move(*checked), script->get<std::string>()};
}

std::string ViewerLink(std::int64_t id, std::uint64_t lastFrame) {
  return "/viewer.html?play=/api/runs/" + std::to_string(id) +
         "/script&frame=" + std::to_string(lastFrame);
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

HallReply RunReply(RunStore& store, const Submission& submission, const RunLimits& limits) {
  // Score, level and frames are taken from this replay, never from the post.
  RunOutcome run = VerifyRun(submission.script, limits);
  switch (run.verdict) {
    case RunVerdict::Verified:
      break;
    case RunVerdict::Malformed:
      return ErrorReply(400, run.message);
    case RunVerdict::NoWholeGame:
      return ErrorReply(422, run.message);
    case RunVerdict::TooSlow:
      return ErrorReply(503, run.message);
    case RunVerdict::Failed:
      return ErrorReply(500, run.message);
  }
  NewRun entry;
  entry.name = submission.name;
  entry.score = run.score;
  entry.level = run.level;
  entry.start = run.start;
  entry.frames = run.frames;
  entry.lastFrame = run.lastFrame;
  entry.practice = run.practice;
  entry.sha256 = run.sha256;
  // Moved, not copied, so run.script must not be read after this line.
  entry.script = std::move(run.script);
  entry.submitted = UtcNow();
  const AddResult added = store.add(entry);
  if (!added.added) {
    return JsonReply(409, json{{"error", "this run is on the board already"}, {"id", added.id}});
  }
  return JsonReply(201, json{{"id", added.id},
                             {"score", entry.score},
                             {"level", entry.level},
                             {"frames", entry.frames},
                             {"start", entry.start},
                             {"practice", entry.practice},
                             {"viewer", ViewerLink(added.id, entry.lastFrame)}});
}

HallReply BoardReply(RunStore& store, std::string_view query) {
  BoardQuery q;
  q.limit = DefaultLimit;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Without the npos case, amp + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    const std::size_t eq = pair.find('=');
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its key or
    // value. Unknown keys are ignored, but a broken escape in one still gives 400; of a repeated
    // key the last one counts.
    const std::optional<std::string> key = PercentDecoded(pair.substr(0, eq), true);
    const std::optional<std::string> value =
        PercentDecoded(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    if (!key || !value) return ErrorReply(400, "a broken escape in the query");
    const std::optional<std::int64_t> n = WholeNumber(*value);
    if (*key == "start") {
      if (!n || *n < 1 || *n > LastLevel) return ErrorReply(400, "start is a level from 1 to 25");
      q.start = static_cast<int>(*n);
    } else if (*key == "limit") {
      if (!n || *n < 1) return ErrorReply(400, "limit is a number from 1 to 1000");
      // Too large a limit is lowered, not refused: 5000 becomes 1000. Zero, or a number past 18
      // digits, gets the 400 above.
      q.limit = static_cast<int>(std::min<std::int64_t>(*n, MaxLimit));
    } else if (*key == "practice") {
      if (!n || *n > 1) return ErrorReply(400, "practice is 0 or 1");
      q.practice = *n == 1;
    }
  }
  json list = json::array();
  for (const BoardEntry& e : store.board(q)) {
    list.push_back(json{{"rank", e.rank},
                        {"id", e.id},
                        {"name", e.name},
                        {"score", e.score},
                        {"level", e.level},
                        {"frames", e.frames},
                        {"start", e.start},
                        {"submitted", e.submitted},
                        {"viewer", ViewerLink(e.id, e.lastFrame)}});
  }
  return JsonReply(200, list);
}

HallReply ScriptReply(RunStore& store, std::int64_t id) {
  std::optional<std::string> script = store.script(id);
  if (!script) return ErrorReply(404, "no run " + std::to_string(id));
  HallReply reply;
  reply.contentType = "text/plain; charset=utf-8";
  reply.body = std::move(*script);
  return reply;
}

}  // namespace hk
