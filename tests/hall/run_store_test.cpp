// Both stores behind the one interface: ranking, one entry a run, what lasts, many writers.
#include "hall/run_store.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "hall/fresh_store.hpp"

namespace hk {
namespace {

using test::FreshStore;
using test::StoreKind;

// Level and last frame are offset from start and frames, so a store that mixed up these columns
// would show it.
NewRun Entry(const std::string& name, double score, std::uint64_t frames, int start = 1,
             bool practice = false) {
  NewRun r;
  r.name = name;
  r.score = score;
  r.level = start + 2;
  r.start = start;
  r.frames = frames;
  r.lastFrame = frames + 7;
  r.practice = practice;
  // Built from the name alone, so two entries of one name are the same run to the store, whatever
  // their other fields.
  r.sha256 = "sha of " + name;
  r.script = "# holvikiituri run\nkey space\nidle " + std::to_string(frames) + "\n";
  r.submitted = "2024-05-06T07:08:09Z";
  return r;
}

// Keeps the board's order, so one comparison checks both who is listed and in what rank.
std::vector<std::string> Names(const std::vector<BoardEntry>& entries) {
  std::vector<std::string> names;
  for (const BoardEntry& e : entries) names.push_back(e.name);
  return names;
}

class Store : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    fresh_.emplace(GetParam());
    // A skip in SetUp also keeps the test body from running, so no test meets an empty store_.
    if (!fresh_->available()) GTEST_SKIP() << "no PostgreSQL cluster (HK_HALL_POSTGRES)";
    store_ = OpenRunStore(fresh_->location());
  }
  // Declared before store_, so it is destroyed after it, and the connection closes before the
  // place it points to goes.
  std::optional<FreshStore> fresh_;
  std::unique_ptr<RunStore> store_;
};

TEST_P(Store, RanksByScoreThenFewerFramesThenTheEarlierEntry) {
  for (const NewRun& r :
       {Entry("A", 10, 500), Entry("B", 20.5, 900), Entry("C", 10, 400), Entry("D", 10, 400),
        Entry("P", 99, 10, 1, true), Entry("F", 50, 10, 5)}) {
    ASSERT_TRUE(store_->add(r).added) << r.name;
  }
  // The default query lists ordinary runs from level 1, so P and F stay off this board.
  const std::vector<BoardEntry> board = store_->board({});
  EXPECT_EQ(Names(board), (std::vector<std::string>{"B", "C", "D", "A"}));
  for (std::size_t i = 0; i < board.size(); ++i) EXPECT_EQ(board[i].rank, i + 1);
  // The query holds start level, limit and practice, so a limit of 2 cuts the four entries to the
  // best two.
  EXPECT_EQ(Names(store_->board({1, 2, false})), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(Names(store_->board({5, 100, false})), (std::vector<std::string>{"F"}));
  EXPECT_EQ(Names(store_->board({1, 100, true})), (std::vector<std::string>{"P"}));
  const BoardEntry& b = board.front();
  EXPECT_EQ(b.score, 20.5);
  EXPECT_EQ(b.level, 3);
  EXPECT_EQ(b.start, 1);
  EXPECT_EQ(b.frames, 900u);
  EXPECT_EQ(b.lastFrame, 907u);
  EXPECT_EQ(b.submitted, "2024-05-06T07:08:09Z");
}

TEST_P(Store, TheSameRunGoesInOnceAndLastsTillRemoved) {
  const AddResult first = store_->add(Entry("Ville <b>", 30, 100));
  ASSERT_TRUE(first.added);
  NewRun copy = Entry("Ville <b>", 30, 100);
  // Only the name changes; the sha256 still comes from "Ville <b>", so the store must take it for
  // the same run and answer with the first id.
  copy.name = "someone else";
  const AddResult again = store_->add(copy);
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.id, first.id);

  // Another connection, as after a restart, sees it as it went in.
  store_.reset();
  store_ = OpenRunStore(fresh_->location());
  EXPECT_EQ(store_->script(first.id), Entry("Ville <b>", 30, 100).script);
  // The refused copy must not have renamed the entry, and the markup in the name comes back
  // unescaped.
  EXPECT_EQ(Names(store_->board({})), (std::vector<std::string>{"Ville <b>"}));
  EXPECT_TRUE(store_->remove(first.id));
  EXPECT_FALSE(store_->remove(first.id));
  EXPECT_FALSE(store_->script(first.id).has_value());
  EXPECT_TRUE(store_->board({}).empty());
  // A removed run may come again, under a new id.
  const AddResult back = store_->add(copy);
  EXPECT_TRUE(back.added);
  EXPECT_NE(back.id, first.id);
}

TEST_P(Store, ManyThreadsAddingTheSameRunsPutEachInOnce) {
  constexpr int Threads = 8, Runs = 6;
  // Sized before the threads start, so each one appends to its own inner vector and no lock is
  // needed.
  std::vector<std::vector<AddResult>> results(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      // Every thread adds every run, each starting somewhere else.
      for (int i = 0; i < Runs; ++i) {
        // Thread 2, for example, adds 2, 3, 4, 5, 0, 1, so different runs collide at different
        // moments.
        const int n = (i + t) % Runs;
        results[t].push_back(store_->add(Entry("run " + std::to_string(n), n, 100)));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  int added = 0;
  std::set<std::int64_t> ids;
  for (const auto& list : results) {
    for (const AddResult& r : list) {
      added += r.added ? 1 : 0;
      ids.insert(r.id);
    }
  }
  // Of the 48 calls, 6 may report a new entry, one for each run.
  EXPECT_EQ(added, Runs);
  // Refused adds count here too, so each must have returned the id of the entry that won.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(Runs));
  EXPECT_EQ(store_->board({}).size(), static_cast<std::size_t>(Runs));
}

TEST(OpenRunStore, NamesWhatItCannotOpen) {
  // An unknown scheme, an empty path, a missing folder and a server that cannot be reached;
  // connect_timeout bounds the wait for the last.
  for (const std::string location : {"mysql://x", "sqlite:", "sqlite:/no/such/folder/hall.sqlite",
                                     "postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"}) {
    try {
      OpenRunStore(location);
      ADD_FAILURE() << location << " opened";
    } catch (const StoreError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
    }
  }
}

// Runs each TEST_P once for either kind, with the kind's name in the test name so a failure shows
// which store it came from.
INSTANTIATE_TEST_SUITE_P(Kinds, Store, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return test::KindName(info.param); });

}  // namespace
}  // namespace hk
