// The hall through real HTTP, for both stores: the real program on a free port of 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hall/fresh_store.hpp"
#include "hall/hall_process.hpp"
#include "hall/sample_runs.hpp"
#include "input/script.hpp"
#include "support/headless_play.hpp"
#include "support/scratch_folder.hpp"
#include "support/shell_words.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Exchange;
using test::FreshStore;
using test::Get;
using test::HallProcess;
using test::HttpAnswer;
using test::ParseAnswer;
using test::PostJson;
using test::StoreKind;
using Clock = std::chrono::steady_clock;

std::string Post(const std::string& name, const std::string& script) {
  return json{{"name", name}, {"script", script}}.dump();
}

json Body(const HttpAnswer& a) {
  return json::parse(a.body, nullptr, false);
}

// What the headless program shows at the end of a script, played from the shipped taxi.top.
json HeadlessState(const std::string& script) {
  test::ScratchFolder folder(fs::temp_directory_path(), false);
  const fs::path dir = folder.path();
  std::ofstream(dir / "taxi.top", std::ios::binary) << test::ShippedScores();
  std::ofstream(dir / "run.script", std::ios::binary) << script;
  const std::string cmd = "cd " + test::ShellQuote(dir.string()) + " && timeout 60 " +
                          test::ShellQuote(test::GameProgram()) +
                          " --headless --play run.script --dump-state state.json 2>err.txt";
  if (std::system(cmd.c_str()) != 0) return json{{"error", test::ReadFile(dir / "err.txt")}};
  return json::parse(test::ReadFile(dir / "state.json"), nullptr, false);
}

class Hall : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    store_.emplace(GetParam());
    if (!store_->available()) GTEST_SKIP() << "no PostgreSQL cluster (HK_HALL_POSTGRES)";
    // A site with a secret beside it, and links that lead out of it.
    site_.emplace(fs::temp_directory_path(), false);
    const fs::path root = site_->path();
    fs::create_directory(root / "site");
    fs::create_directory(root / "outside");
    std::ofstream(root / "site/index.html") << "<p>game</p>";
    std::ofstream(root / "site/hall.html") << "<p>board</p>";
    std::ofstream(root / "site/.hidden") << "hidden";
    std::ofstream(root / "outside/secret.txt") << "secret";
    fs::create_symlink(root / "outside", root / "site/link-out");
    fs::create_symlink(root / "outside/secret.txt", root / "site/secret-link.txt");
  }

  // The hall on this test's store and site, with room for many posts unless told otherwise.
  std::unique_ptr<HallProcess> StartHall(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--store", store_->location(), "--site",
                                  (site_->path() / "site").string()};
    if (std::find(more.begin(), more.end(), "--runs-per-minute") == more.end()) {
      more.insert(more.end(), {"--runs-per-minute", "100000"});
    }
    args.insert(args.end(), more.begin(), more.end());
    auto hall = std::make_unique<HallProcess>(args);
    EXPECT_TRUE(hall->serving()) << hall->errors();
    return hall;
  }

  std::optional<FreshStore> store_;
  std::optional<test::ScratchFolder> site_;
};

TEST_P(Hall, TheWholeGamesEntryHasTheScoreTheHeadlessProgramGives) {
  const auto hall = StartHall();
  const std::string game = test::ReadFile(test::SourceDir() / "tests/replays/game.script");
  // A claimed score and other fields are ignored; a name with markup is kept as it is.
  json post{{"name", "<b>Ville</b>"}, {"script", game}, {"score", 99999}, {"level", 25}};
  const HttpAnswer posted = PostJson(hall->port(), "/api/runs", post.dump());
  ASSERT_EQ(posted.status, 201) << posted.body;
  const json run = Body(posted);
  const std::string id = std::to_string(run["id"].get<std::int64_t>());

  const HttpAnswer script = Get(hall->port(), "/api/runs/" + id + "/script");
  ASSERT_EQ(script.status, 200);
  EXPECT_EQ(script.header("Content-Type"), "text/plain; charset=utf-8");
  const json state = HeadlessState(script.body);
  EXPECT_EQ(state["money"], run["score"]) << state.dump();
  EXPECT_EQ(state["screen"], "showCompletion");
  EXPECT_EQ(run["level"], 26);
  EXPECT_EQ(run["start"], 1);
  EXPECT_NE(run["score"], 99999);
  // The viewer opens the cut script at its last frame: the script's last poll.
  Script cut;
  std::string error;
  ASSERT_TRUE(ParseScript(script.body, cut, error)) << error;
  std::uint64_t polls = 0;
  for (const ScriptItem& item : cut.items) polls += item.kind == ScriptItem::Clock ? 0 : item.count;
  EXPECT_EQ(run["viewer"],
            "/viewer.html?play=/api/runs/" + id + "/script&frame=" + std::to_string(polls));

  const HttpAnswer board = Get(hall->port(), "/api/board");
  ASSERT_EQ(board.status, 200);
  EXPECT_EQ(board.header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(board.header("X-Content-Type-Options"), "nosniff");
  const json entries = Body(board);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["name"], "<b>Ville</b>");
  EXPECT_EQ(entries[0]["rank"], 1);
  for (const char* field : {"id", "score", "level", "frames", "start", "viewer"}) {
    EXPECT_EQ(entries[0][field], run[field]) << field;
  }
}

TEST_P(Hall, BadRequestsGetTheirOwnAnswers) {
  const auto hall = StartHall();
  const int port = hall->port();
  ASSERT_EQ(PostJson(port, "/api/runs", Post("First", test::ShortGame())).status, 201);
  const std::string malformed = "clock 1\nkey space\nidle lots\n";

  const struct {
    std::string request;
    int status;
  } cases[] = {
      {"POST /api/runs", 400},  // no body
      {"POST /api/runs\n{\"name\": \"x\"", 400},
      {"POST /api/runs\n" + json{{"script", test::ShortGame()}}.dump(), 400},
      {"POST /api/runs\n" + Post("Say \"hi\"", test::ShortGame()), 400},
      {"POST /api/runs\n" + Post(std::string(41, 'x'), test::ShortGame()), 400},
      {"POST /api/runs\n" + Post("x", malformed), 400},
      {"POST /api/runs\n" + Post("x", "clock 1\nkey space\nkey space\nidle 99\n"), 422},
      // The same run, written another way and under another name.
      {"POST /api/runs\n" + Post("Second", "# again\n\n" + test::ShortGame() + "idle 0\n"), 409},
      {"GET /api/runs", 405},
      {"DELETE /api/board", 405},
      {"GET /api/board?start=0", 400},
      {"GET /api/board?limit=many", 400},
      {"GET /api/nothing", 404},
      {"GET /api/runs/abc/script", 404},
      {"GET /api/runs/999/script", 404},
      {"GET /", 200},
      {"GET /hall.html?x=1", 200},
      {"GET /../outside/secret.txt", 404},
      {"GET /%2e%2e/outside/secret.txt", 404},
      {"GET /link-out/secret.txt", 404},
      {"GET /secret-link.txt", 404},
      {"GET /.hidden", 404},
      {"GET //etc/passwd", 404},
      {"GET /index.html%00.txt", 404},
      {"GET /nothing.html", 404},
  };
  for (const auto& c : cases) {
    const std::size_t nl = c.request.find('\n');
    const std::string line = c.request.substr(0, nl);
    const std::string body = nl == std::string::npos ? "" : c.request.substr(nl + 1);
    const std::size_t space = line.find(' ');
    const std::string bytes = line + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const HttpAnswer a = ParseAnswer(Exchange(port, bytes));
    EXPECT_EQ(a.status, c.status) << line.substr(0, space) << " " << c.request << "\n" << a.body;
    if (a.status >= 400 && line.rfind("GET /api", 0) != 0 &&
        line.find("/api/") != std::string::npos) {
      EXPECT_TRUE(Body(a).contains("error")) << a.body;
    }
  }

  // A malformed script is refused with the headless program's own words.
  const std::string said = Body(PostJson(port, "/api/runs", Post("x", malformed)))["error"];
  EXPECT_NE(HeadlessState(malformed)["error"].get<std::string>().find(said), std::string::npos)
      << said;
  // The refused posts left the board as it was.
  EXPECT_EQ(Body(Get(port, "/api/board")).size(), 1u);
}

TEST_P(Hall, TooMuchIsRefusedFromTheHeadersAlone) {
  const auto hall = StartHall({"--runs-per-minute", "3"});
  const int port = hall->port();
  const std::string head = "POST /api/runs HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string tooLong = head + "Content-Length: 3145728\r\n\r\n";
  const auto started = Clock::now();
  // Only the headers are sent: the answer comes without the body, and counts for nothing.
  EXPECT_EQ(ParseAnswer(Exchange(port, tooLong)).status, 413);
  // A body in chunks has no length in its headers: it counts as a post, and its first chunk's
  // size is enough.
  EXPECT_EQ(
      ParseAnswer(Exchange(port, head + "Transfer-Encoding: chunked\r\n\r\n300001\r\n")).status,
      413);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  // Three posts a minute from this address, whatever they hold; other calls go on.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(PostJson(port, "/api/runs", "{}").status, 400);
  const HttpAnswer fourth = PostJson(port, "/api/runs", Post("x", test::ShortGame()));
  EXPECT_EQ(fourth.status, 429) << fourth.body;
  EXPECT_EQ(ParseAnswer(Exchange(port, tooLong)).status, 413);
  EXPECT_EQ(Get(port, "/api/board").status, 200);
}

TEST_P(Hall, ASlowClientHoldsNoReplay) {
  const auto hall = StartHall({"--workers", "1", "--header-seconds", "1", "--body-seconds", "1"});
  const int port = hall->port();
  std::atomic<int> slowDone{0};
  std::vector<std::thread> slow;
  const auto started = Clock::now();
  // Headers that never end, a byte at a time; and a body that never comes.
  slow.emplace_back([&] {
    Exchange(port, "POST /api/runs HTTP/1.1\r\nHost: 127.0.0.1\r\n", std::chrono::seconds(10));
    ++slowDone;
  });
  slow.emplace_back([&] {
    Exchange(port,
             "POST /api/runs HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n{\"name\"",
             std::chrono::seconds(10));
    ++slowDone;
  });
  // Meanwhile the one replay thread serves everyone else at once.
  const HttpAnswer quick = PostJson(port, "/api/runs", Post("Quick", test::ShortGame()));
  EXPECT_EQ(quick.status, 201) << quick.body;
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(900));
  for (std::thread& t : slow) t.join();
  EXPECT_EQ(slowDone, 2);
  // Both were cut off at their deadline, long before the client gave up.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(4));
}

TEST_P(Hall, SixtyFourClientsAtOnceAllGetTheirRuns) {
  const auto hall = StartHall();
  constexpr int Clients = 64;
  std::vector<HttpAnswer> answers(Clients);
  std::vector<std::thread> clients;
  for (int i = 0; i < Clients; ++i) {
    clients.emplace_back([&, i] {
      answers[i] = PostJson(hall->port(), "/api/runs",
                            Post("Client " + std::to_string(i), test::ShortGameVariant(i)));
    });
  }
  for (std::thread& t : clients) t.join();
  std::set<std::int64_t> ids;
  for (int i = 0; i < Clients; ++i) {
    ASSERT_EQ(answers[i].status, 201) << i << ": " << answers[i].body;
    ids.insert(Body(answers[i])["id"].get<std::int64_t>());
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(Clients));
  // All score nothing: fewer frames rank higher, so the board is in the clients' order.
  const json board = Body(Get(hall->port(), "/api/board?limit=1000"));
  ASSERT_EQ(board.size(), static_cast<std::size_t>(Clients));
  for (int i = 0; i < Clients; ++i) EXPECT_EQ(board[i]["name"], "Client " + std::to_string(i));
}

TEST_P(Hall, KillNineDuringALoadLosesNoAnsweredRun) {
  auto hall = StartHall();
  const int port = hall->port();
  constexpr int Clients = 16, MostPosts = 600;
  std::mutex mutex;
  std::vector<std::pair<std::int64_t, std::uint64_t>> answered;  // id, frames
  std::atomic<int> next{0};
  std::vector<std::thread> clients;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int c = 0; c < Clients; ++c) {
    clients.emplace_back([&] {
      for (int n = next++; n < MostPosts && Clock::now() < deadline; n = next++) {
        const HttpAnswer a = PostJson(port, "/api/runs", Post("Load", test::ShortGameVariant(n)));
        if (a.status == 0) return;  // the hall is gone
        if (a.status != 201) continue;
        const json run = Body(a);
        const std::lock_guard<std::mutex> lock(mutex);
        answered.emplace_back(run["id"], run["frames"]);
      }
    });
  }
  // Once some runs are in, the hall dies in the middle of whatever it is doing.
  while (Clock::now() < deadline) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (answered.size() >= 40) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  hall->kill9();
  for (std::thread& t : clients) t.join();
  ASSERT_GE(answered.size(), 40u);

  hall = StartHall();
  const json board = Body(Get(hall->port(), "/api/board?limit=1000"));
  std::map<std::int64_t, std::uint64_t> listed;
  for (const json& e : board) listed[e["id"]] = e["frames"];
  for (const auto& [id, frames] : answered) {
    ASSERT_TRUE(listed.count(id)) << "run " << id << " was answered 201 and is gone";
    EXPECT_EQ(listed[id], frames);
  }
  const std::string id = std::to_string(answered.front().first);
  EXPECT_EQ(Get(hall->port(), "/api/runs/" + id + "/script").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, Hall, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return test::KindName(info.param); });

}  // namespace
}  // namespace hk
