// The best splits: the fewest frames of each level flown to its exit, kept as text that reads
// back; and the line shown after a level, in the player's language.
#include <gtest/gtest.h>

#include "platform/text/catalogue.hpp"
#include "practice/best_splits.hpp"
#include "practice/practice_news.hpp"

namespace hk {
namespace {

TEST(BestSplits, KeepTheFewestFramesOfEachLevelAndReadBackTheirText) {
  BestSplits best = BestSplits::FromText(
      "3 1800\n"
      "not a line\n"
      "3 1900\n"  // a worse time of the same level does not replace the better
      "26 100\n"  // no such level
      "0 100\n"
      "7 0\n"  // no time
      "12 -5\n"
      "25 1626\r\n"
      "  1 1482 trailing words are passed over\n");
  EXPECT_EQ(best.best(3), 1800);
  EXPECT_EQ(best.best(25), 1626);
  EXPECT_EQ(best.best(1), 1482);
  EXPECT_EQ(best.best(7), 0);
  EXPECT_EQ(best.best(12), 0);
  EXPECT_EQ(best.best(26), 0);

  struct Offer {
    int level;
    long frames, before, after;
  };
  const Offer offers[] = {
      {3, 1850, 1800, 1800},  // slower: the best stays
      {3, 1700, 1800, 1700},  // faster: the new best
      {5, 2000, 0, 2000},     // the first time
      {30, 10, 0, 0},         // not a level
  };
  for (const Offer& o : offers) {
    EXPECT_EQ(best.offer(o.level, o.frames), o.before) << o.level << " " << o.frames;
    EXPECT_EQ(best.best(o.level), o.after) << o.level << " " << o.frames;
  }
  EXPECT_EQ(best.text(), "1 1482\n3 1700\n5 2000\n25 1626\n");
  EXPECT_EQ(BestSplits::FromText(best.text()).text(), best.text());
}

TEST(PracticeNews, SaysALevelsTimeAgainstTheBestBeforeInThePlayersLanguage) {
  LevelSplit split;
  split.level = 3;
  split.frames = 1793;
  split.finished = true;
  const Catalogue finnish;
  const Catalogue& english = *FindCatalogue("en");
  struct Case {
    long bestBefore;
    const char* fi;
    const char* en;
  };
  const Case cases[] = {
      {0, "Rata 3: 1793 ruutua, ensimmäinen aika", "Level 3: 1793 frames, first time"},
      {1750, "Rata 3: 1793 ruutua, paras 1750 (+43)", "Level 3: 1793 frames, best 1750 (+43)"},
      {1793, "Rata 3: 1793 ruutua, paras 1793 (+0)", "Level 3: 1793 frames, best 1793 (+0)"},
      {1800, "Rata 3: 1793 ruutua, uusi paras (7 vähemmän kuin 1800)",
       "Level 3: 1793 frames, new best (7 fewer than 1800)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitNews(finnish, split, c.bestBefore), c.fi);
    EXPECT_EQ(SplitNews(english, split, c.bestBefore), c.en);
  }
  EXPECT_EQ(PracticeNameNews(finnish), "Harjoitus: nimeä ei tallenneta taxi.top-tiedostoon");
}

}  // namespace
}  // namespace hk
