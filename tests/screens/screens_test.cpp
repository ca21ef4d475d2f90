// The front-end screens, driven with queued keys; what they show is read back from the surface.
#include "screens/screens.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keys/keys.hpp"
#include "support/screen_text.hpp"
#include "support/test_backend.hpp"

namespace hk {
namespace {

using test::RowText;
using test::TestRig;
using test::TextAt;
using test::TextIs;

// The two cases of Q are separate because the settings screen leaves on the small letter and
// ignores the capital.
enum class K { Up, Down, Left, Right, Space, Enter, Esc, LowerQ, UpperQ, X };

// The keys are queued before a screen runs. A screen that uses them up without leaving returns
// ScreenId::Stopped, and its picture can then be examined. Arrows go in as extended keys with a
// scan code, the rest as characters. A new enumerator needs its own case, or the switch queues
// nothing for it.
void queue(test::TestBackend& b, const std::vector<K>& keys) {
  for (K k : keys) {
    switch (k) {
      case K::Up:
        b.extended(ScanUp);
        break;
      case K::Down:
        b.extended(ScanDown);
        break;
      case K::Left:
        b.extended(ScanLeft);
        break;
      case K::Right:
        b.extended(ScanRight);
        break;
      case K::Space:
        b.key(' ');
        break;
      case K::Enter:
        b.key(KeyEnter);
        break;
      case K::Esc:
        b.key(KeyEscape);
        break;
      case K::LowerQ:
        b.key('q');
        break;
      case K::UpperQ:
        b.key('Q');
        break;
      case K::X:
        b.key('x');
        break;
    }
  }
}

// The comparison covers the whole picture at one byte a pixel, so it also finds stray dots outside
// the text cells that the other checks read.
bool SameSurface(const Screen& a, const Screen& b) {
  return std::memcmp(a.pixels(), b.pixels(), ScreenWidth * ScreenHeight) == 0;
}

// Level and password belong together here: typing "tilpo12" on the password screen gives level 12.
// The amounts include a fraction, 40.5, so that both ways of printing money appear in the table.
GameState MenuState() {
  GameState g;
  g.level = 12;
  g.password = std::string_view("tilpo12");
  g.detail = 3;
  g.slowdown = 3;
  g.menuCursor = 1;
  g.highScores.entries[0] = {PlayerName(std::string_view("Eka")), 250};
  g.highScores.entries[1] = {PlayerName(std::string_view("Toka")), 40.5f};
  g.highScores.entries[2] = {PlayerName(std::string_view("Kolmas")), 15};
  return g;
}

TEST(TitleBanner, FramesTheNameInHyphens) {
  TestRig rig;
  rig.s.screen.InitScreen();
  // A colour the banner does not use, so that the 15 expected at the end must come from the banner
  // itself.
  rig.s.screen.SetTextColour(3);
  drawTitleBanner(rig.s.screen, rig.s.catalogue);
  const Screen& sc = rig.s.screen;
  // The frame is 14 wide: the 12 letters of the name in columns 29 to 40, and a hyphen at either
  // side in columns 28 and 41.
  EXPECT_TRUE(TextIs(sc, 4, 28, "--------------", 15));
  EXPECT_TRUE(TextIs(sc, 6, 28, "--------------", 15));
  EXPECT_TRUE(TextIs(sc, 5, 28, "-", 15));
  EXPECT_TRUE(TextIs(sc, 5, 29, "HOLVIKIITURI", 14));
  EXPECT_TRUE(TextIs(sc, 5, 41, "-", 15));
  EXPECT_EQ(RowText(sc, 5), std::string(27, ' ') + "-HOLVIKIITURI-");
  EXPECT_EQ(sc.CurrentColour(), 15);
  for (int row : {1, 2, 3, 7}) EXPECT_EQ(RowText(sc, row), "") << row;
}

TEST(MainMenu, DrawsItemsLevelPasswordAndTable) {
  TestRig rig;
  GameState g = MenuState();
  // These three values differ from what a new game starts with, so the checks at the end show that
  // the menu resets them.
  g.meter = 7;
  g.money = 33;
  g.taxisLeft = 1;
  EXPECT_EQ(runMainMenu(g, rig.s), ScreenId::Stopped);
  const Screen& sc = rig.s.screen;

  EXPECT_TRUE(TextIs(sc, 10, 28, "> Aloita peli", 4));
  EXPECT_TRUE(TextIs(sc, 11, 28, "  Asetukset", 15));
  EXPECT_TRUE(TextIs(sc, 12, 28, "  Ohjeet", 15));
  EXPECT_TRUE(TextIs(sc, 13, 28, "  Salasana", 15));
  EXPECT_TRUE(TextIs(sc, 14, 28, "  Lopetus", 15));
  // The number is printed with a blank before and after it: the label has 5 characters, 5 blanks
  // follow, and the first digit stands at column 40.
  EXPECT_TRUE(TextIs(sc, 16, 30, "Rata:     12 ", 14));
  EXPECT_TRUE(TextIs(sc, 18, 26, "Salasana:     tilpo12", 4));
  EXPECT_TRUE(TextIs(sc, 20, 23, "Kaikkien aikojen parhaat:", 2));
  EXPECT_TRUE(TextIs(sc, 21, 23, "Eka", 14));
  EXPECT_TRUE(TextIs(sc, 22, 23, "Toka", 14));
  EXPECT_TRUE(TextIs(sc, 23, 23, "Kolmas", 14));
  EXPECT_TRUE(TextIs(sc, 21, 43, " 250 mk", 14));
  EXPECT_TRUE(TextIs(sc, 22, 43, " 40.5 mk", 14));
  EXPECT_TRUE(TextIs(sc, 23, 43, " 15 mk", 14));
  // 22 blanks, 3 letters and 17 blanks make 42 cells, so the amount's leading blank is at column
  // 43 and its first digit at 44. Comparing the whole row also shows that nothing else is printed
  // in it.
  EXPECT_EQ(RowText(sc, 21), std::string(22, ' ') + "Eka" + std::string(17, ' ') + " 250 mk");
  // Nothing but the banner stands above the items, and nothing below the table.
  for (int row : {1, 2, 3, 7, 8, 9, 15, 17, 19, 24, 25, 30}) EXPECT_EQ(RowText(sc, row), "") << row;

  // Opening the menu prepares the next game: meter and money go to zero, the taxis to 5, and the
  // frame delay is set. The cursor stays where it was.
  EXPECT_EQ(g.meter, 0);
  EXPECT_EQ(g.money, 0);
  EXPECT_EQ(g.taxisLeft, 5);
  EXPECT_EQ(g.frameDelay, 3000);
  EXPECT_EQ(g.menuCursor, 1);
}

TEST(MainMenu, LevelOneLineHasFiveBlanksBeforeTheDigit) {
  TestRig rig;
  GameState g = MenuState();
  g.level = 1;
  g.password = std::string_view("mopel01");
  runMainMenu(g, rig.s);
  // The number grows to the right: the single digit stands at column 40, where the 1 of level 12
  // stands too.
  EXPECT_EQ(TextAt(rig.s.screen, 16, 30, 12), "Rata:     1 ");
  EXPECT_TRUE(TextIs(rig.s.screen, 18, 26, "Salasana:     mopel01", 4));
}

TEST(MainMenu, CursorMovesRepaintWithoutTrace) {
  // The cursor runs from 1 to 5 and wraps at both ends: from 4, three steps down pass 5 and 1 and
  // end at 2. The last case holds keys that the menu takes but ignores, so its cursor stays at 2.
  struct Case {
    float start;
    std::vector<K> keys;
    float cursor;
  };
  const Case cases[] = {
      {1, {K::Up}, 5},          {5, {K::Down}, 1},
      {2, {K::Down}, 3},        {3, {K::Up, K::Up}, 1},
      {1, {K::Up, K::Up}, 4},   {4, {K::Down, K::Down, K::Down}, 2},
      {1, {K::Down, K::Up}, 1}, {2, {K::Left, K::Right, K::Enter, K::Esc, K::LowerQ, K::X}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.keys.size() << " keys");
    TestRig rig;
    GameState g = MenuState();
    g.menuCursor = c.start;
    queue(rig.backend, c.keys);
    EXPECT_EQ(runMainMenu(g, rig.s), ScreenId::Stopped);
    EXPECT_EQ(g.menuCursor, c.cursor);

    // The repainted menu is the very picture of a fresh drawing with the new cursor.
    TestRig fresh;
    // The second menu gets a state of its own, because the first run has already changed g. Apart
    // from the cursor the two start alike, so a difference in the pictures can come only from the
    // repainting.
    GameState f = MenuState();
    f.menuCursor = c.cursor;
    runMainMenu(f, fresh.s);
    EXPECT_TRUE(SameSurface(rig.s.screen, fresh.s.screen));
    // Item 1 is in row 10 and item 5 in row 14, hence the 9.
    const int row = 9 + static_cast<int>(c.cursor);
    EXPECT_EQ(TextAt(rig.s.screen, row, 28, 2), "> ");
    for (int other = 10; other <= 14; ++other)
      if (other != row) {
        EXPECT_EQ(TextAt(rig.s.screen, other, 28, 2), "  ") << other;
      }
  }
}

TEST(MainMenu, SpaceClearsAndTakesTheItemsTransition) {
  // In the order of the menu's items, so the cursor value less one is the index.
  const ScreenId expected[] = {ScreenId::LevelStart, ScreenId::Settings, ScreenId::Story,
                               ScreenId::PasswordEntry, ScreenId::EndProgram};
  for (int item = 1; item <= 5; ++item) {
    SCOPED_TRACE(item);
    TestRig rig;
    GameState g = MenuState();
    g.menuCursor = static_cast<float>(item);
    // A key without a meaning comes first, to show that the menu passes over it and still acts on
    // the space behind it.
    rig.backend.key('x');
    rig.backend.key(' ');
    rig.backend.key(' ');  // left waiting for the next screen
    EXPECT_EQ(runMainMenu(g, rig.s), expected[item - 1]);
    EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
    EXPECT_EQ(rig.s.screen.CurrentColour(), 15);
    EXPECT_EQ(g.menuCursor, item);
    // The x and the first space are used up and the second space remains. A menu that emptied the
    // queue on leaving would swallow keys meant for the next screen.
    EXPECT_EQ(rig.backend.items.size(), 1u);
  }
}

TEST(MainMenu, WrapsAnOpeningCursorOfZero) {
  TestRig rig;
  GameState g = MenuState();
  // Zero counts as one step above the first item and so becomes the last, 5, which is drawn in row
  // 14.
  g.menuCursor = 0;
  runMainMenu(g, rig.s);
  EXPECT_EQ(g.menuCursor, 5);
  EXPECT_TRUE(TextIs(rig.s.screen, 14, 28, "> Lopetus", 4));
}

// ---- settings

TEST(Settings, OpensOnTakaisinWithValuesInTheirColumns) {
  TestRig rig;
  GameState g = MenuState();
  // As in the menu, zero wraps to the last item, here 3, which is why the screen opens on
  // Takaisin.
  g.settingsCursor = 0;
  g.detail = 3;
  g.slowdown = 0;
  EXPECT_EQ(runSettingsScreen(g, rig.s), ScreenId::Stopped);
  const Screen& sc = rig.s.screen;
  EXPECT_TRUE(TextIs(sc, 5, 29, "HOLVIKIITURI", 14));
  // Both values line up: the mark and "Detailjitaso:" fill columns 28 to 42, the number's leading
  // blank is at 43 and its digit at 44. The shorter "Hidastus:" is padded to the same place.
  EXPECT_TRUE(TextIs(sc, 10, 28, "  Detailjitaso: 3 ", 15));
  EXPECT_TRUE(TextIs(sc, 11, 28, "  Hidastus:     0 ", 15));
  EXPECT_TRUE(TextIs(sc, 12, 28, "> Takaisin", 4));
  EXPECT_EQ(TextAt(sc, 10, 43, 2), " 3");
  EXPECT_EQ(g.settingsCursor, 3);
}

TEST(Settings, KeysAndWraps) {
  // Space raises the value under the cursor by one, detail from 0 to 4 and slow-down from 0 to 20,
  // and then starts again at 0. In "down then space" the cursor goes from 3 to 1 and 2, and two
  // spaces take the slow-down from 5 to 7.
  struct Case {
    const char* name;
    float detail, slowdown, cursor;
    std::vector<K> keys;
    ScreenId result;
    float detailAfter, slowdownAfter, cursorAfter;
    int row;                // the highlighted row afterwards (0: not checked)
    const char* highlight;  // its text from column 28, colour 4
  };
  const Case cases[] = {
      {"detail 4 wraps to 0",
       4,
       0,
       1,
       {K::Space},
       ScreenId::Stopped,
       0,
       0,
       1,
       10,
       "> Detailjitaso: 0 "},
      {"detail steps up",
       2,
       0,
       1,
       {K::Space},
       ScreenId::Stopped,
       3,
       0,
       1,
       10,
       "> Detailjitaso: 3 "},
      {"slow-down 20 wraps to 0",
       3,
       20,
       2,
       {K::Space},
       ScreenId::Stopped,
       3,
       0,
       2,
       11,
       "> Hidastus:     0 "},
      {"slow-down steps up",
       3,
       9,
       2,
       {K::Space},
       ScreenId::Stopped,
       3,
       10,
       2,
       11,
       "> Hidastus:     10 "},
      {"up on the first item", 3, 0, 1, {K::Up}, ScreenId::Stopped, 3, 0, 3, 12, "> Takaisin"},
      {"down on Takaisin",
       3,
       0,
       3,
       {K::Down},
       ScreenId::Stopped,
       3,
       0,
       1,
       10,
       "> Detailjitaso: 3 "},
      {"down then space",
       3,
       5,
       3,
       {K::Down, K::Down, K::Space, K::Space},
       ScreenId::Stopped,
       3,
       7,
       2,
       11,
       "> Hidastus:     7 "},
      {"ignored keys",
       3,
       0,
       3,
       {K::UpperQ, K::Enter, K::Esc, K::Left, K::Right, K::X},
       ScreenId::Stopped,
       3,
       0,
       3,
       12,
       "> Takaisin"},
      {"Takaisin", 3, 0, 3, {K::Space}, ScreenId::MainMenu, 3, 0, 3, 0, ""},
      {"q", 3, 0, 3, {K::LowerQ}, ScreenId::EndProgram, 3, 0, 3, 12, "> Takaisin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    GameState g = MenuState();
    g.detail = c.detail;
    g.slowdown = c.slowdown;
    g.settingsCursor = c.cursor;
    queue(rig.backend, c.keys);
    EXPECT_EQ(runSettingsScreen(g, rig.s), c.result);
    EXPECT_EQ(g.detail, c.detailAfter);
    EXPECT_EQ(g.slowdown, c.slowdownAfter);
    EXPECT_EQ(g.settingsCursor, c.cursorAfter);
    // Row 0 marks the case that leaves through Takaisin, which clears the screen. Leaving with q
    // does not clear it, so that case still names a highlighted row.
    if (c.row) {
      EXPECT_TRUE(TextIs(rig.s.screen, c.row, 28, c.highlight, 4))
          << TextAt(rig.s.screen, c.row, 28, 20);
      // The other two items in their plain form, with no "> " left over.
      for (int r = 10; r <= 12; ++r)
        if (r != c.row) {
          EXPECT_EQ(TextAt(rig.s.screen, r, 28, 2), "  ") << r;
        }
    } else {
      EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
    }
  }
}

// ---- story

TEST(Story, TwelveLinesAtColumnTen) {
  struct Line {
    int row, colour;
    const char* text;
  };
  // A hex escape takes in every hex digit that follows it, so a letter from a to f right after
  // \x84 would become part of the number. Split the literal there if a changed text needs it.
  const Line lines[] = {
      {9, 14, "Taustatarina:"},
      {10, 4, "Olet taksikuski jossain tulevaisuudessa ja teht\x84v\x84si on tietenkin"},
      {11, 4, "kuljettaa kyyti\x84 haluavat paikasta toiseen."},
      {12, 4, "Tiukasti juhlitun perjantai-illan j\x84lkeen monet ihmiset"},
      {13, 4, "l\x94yt\x84v\x84t itsens\x84 mit\x84 omituisimmista paikoista."},
      {14, 4, "Vie krapulaiset kotiin ja ker\x84\x84 mahdollisimman paljon rahaa."},
      {16, 14, "Muista kuitenkin ett\x84:"},
      {17, 4, "Jos laskeudut liian lujaa, taksisi r\x84j\x84ht\x84\x84."},
      {18, 4, "Vain punaiset sein\x84t ovat tappavia, katso mit\x84 muista seinist\x84 k\x84y."},
      {19, 4, "Jos ajat matkustajan p\x84\x84lle, et saa siit\x84 keikasta en\x84\x84 rahaa."},
      {21, 15, "Ohjaus nuolin\x84pp\x84imist\x84. <Space> asettaa laskutelineet."},
      {22, 15, "<Q> lopettaa pelin."},
  };
  TestRig rig;
  GameState g;
  // None of these keys leaves the screen, so the run stops when they are used up, with the story
  // still shown.
  queue(rig.backend, {K::Esc, K::Enter, K::LowerQ, K::Up});
  EXPECT_EQ(runStoryScreen(g, rig.s), ScreenId::Stopped);
  const Screen& sc = rig.s.screen;
  EXPECT_TRUE(TextIs(sc, 5, 29, "HOLVIKIITURI", 14));
  for (const Line& l : lines) {
    EXPECT_TRUE(TextIs(sc, l.row, 10, l.text, l.colour)) << l.row << ": " << RowText(sc, l.row);
    // The row must hold the line and nothing more, which the check at column 10 alone would not
    // show.
    EXPECT_EQ(RowText(sc, l.row), std::string(9, ' ') + l.text) << l.row;
  }
  // The longest line has 67 characters after 9 blanks, 76 in all, and so stays clear of the right
  // edge.
  EXPECT_EQ(RowText(sc, 18).size(), 76u);
  for (int row : {15, 20, 23}) EXPECT_EQ(RowText(sc, row), "") << row;
}

TEST(Story, OnlySpaceGoesBack) {
  TestRig rig;
  GameState g;
  queue(rig.backend, {K::Esc, K::Enter, K::LowerQ, K::Space});
  EXPECT_EQ(runStoryScreen(g, rig.s), ScreenId::MainMenu);
  EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
  // The three ignored keys are taken from the queue too, not left for the menu that follows.
  EXPECT_TRUE(rig.backend.items.empty());
}

// ---- password

TEST(Password, TypedEntrySetsLevelAndPassword) {
  struct Case {
    const char* typed;
    float levelBefore;
    float level;
    const char* password;
  };
  // Blanks before the entry are dropped, but one after it counts and spoils the match, as does a
  // capital letter. A comma ends the entry unless it stands within quotes, and the quotes
  // themselves are removed. A wrong or empty entry does not keep the old level: from level 7 it
  // goes back to level 1 with "mopel01".
  const Case cases[] = {
      {"tilpo12", 3, 12, "tilpo12"},
      {"parsu25", 1, 25, "parsu25"},
      {"mopel01", 1, 1, "mopel01"},
      {"   tilpo12", 3, 12, "tilpo12"},
      {"tilpo12 ", 3, 1, "mopel01"},
      {"Tilpo12", 3, 1, "mopel01"},
      {"tilpo12,roskaa perass\x84", 3, 12, "tilpo12"},
      {"\"tilpo12\"", 3, 12, "tilpo12"},
      {"\"tilpo12, x\"", 3, 1, "mopel01"},
      {"tilpo1", 7, 1, "mopel01"},
      {"tilpo123", 7, 1, "mopel01"},
      {"", 7, 1, "mopel01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestRig rig;
    GameState g = MenuState();
    g.level = c.levelBefore;
    // A password that no case expects, so the value found afterwards must have been set by the
    // screen.
    g.password = std::string_view("xxxxxxx");
    rig.backend.text(c.typed);
    rig.backend.key('\r');
    EXPECT_EQ(runPasswordScreen(g, rig.s), ScreenId::MainMenu);
    EXPECT_EQ(g.level, c.level);
    EXPECT_EQ(g.password.view(), c.password);
    EXPECT_TRUE(test::ScreenIsBlack(rig.s.screen));
  }
}

TEST(Password, PromptAndEchoInRed) {
  TestRig rig;
  GameState g = MenuState();
  // No Enter follows, so the input runs out in the middle of the line and the screen returns
  // Stopped.
  rig.backend.text("tilpo");
  EXPECT_EQ(runPasswordScreen(g, rig.s), ScreenId::Stopped);
  const Screen& sc = rig.s.screen;
  EXPECT_TRUE(TextIs(sc, 5, 29, "HOLVIKIITURI", 14));
  EXPECT_TRUE(TextIs(sc, 9, 10, "Aseta salasana:", 14));
  // The question mark and a blank take columns 10 and 11, and the typed text is echoed from column
  // 12.
  EXPECT_TRUE(TextIs(sc, 10, 10, "? tilpo", 4));
  // An unfinished entry changes nothing.
  EXPECT_EQ(g.level, 12);
  EXPECT_EQ(g.password.view(), "tilpo12");
}

// ---- game over and completion

TEST(FinalScreens, ShowTheMoneyAndWaitForSpace) {
  struct Case {
    bool completion;
    float money;
    const char* moneyText;  // from column 27 of row 12
  };
  // Amounts are printed without needless digits: 250 has no decimal point, and 0.5 loses its
  // leading zero and becomes ".5".
  const Case cases[] = {
      {false, 0, "Ker\x84tyt rahat:  0 mk"},
      {false, 20.5f, "Ker\x84tyt rahat:  20.5 mk"},
      {true, 250, "Ker\x84tyt rahat:  250 mk"},
      {true, 0.5f, "Ker\x84tyt rahat:  .5 mk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moneyText);
    // The picture must be the same either way: space ends the wait but, unlike in the menu, does
    // not clear the screen.
    for (bool pressSpace : {false, true}) {
      TestRig rig;
      GameState g = MenuState();
      g.money = c.money;
      rig.s.screen.InitScreen();
      // The surface is filled with a colour first, so the empty rows checked below show that the
      // final screen cleared it.
      rig.s.screen.FillBox(0, 0, 639, 479, 6);
      queue(rig.backend, {K::Esc, K::Enter, K::LowerQ, K::Up});
      if (pressSpace) rig.backend.key(' ');
      const ScreenId next = c.completion ? showCompletion(g, rig.s) : showGameOver(g, rig.s);
      EXPECT_EQ(next, pressSpace ? ScreenId::CheckHighScores : ScreenId::Stopped);
      const Screen& sc = rig.s.screen;
      if (c.completion) {
        EXPECT_TRUE(TextIs(sc, 10, 20, "Onneksi olkoon! P\x84\x84sit pelin l\x84pi!", 15));
      } else {
        EXPECT_TRUE(TextIs(sc, 10, 30, "G A M E  O V E R", 15));
      }
      EXPECT_TRUE(TextIs(sc, 12, 27, c.moneyText, 15)) << RowText(sc, 12);
      EXPECT_EQ(RowText(sc, 12), std::string(26, ' ') + c.moneyText);
      // The old picture is gone, and nothing else is printed.
      for (int row : {1, 5, 11, 13, 30}) EXPECT_EQ(RowText(sc, row), "") << row;
      // The amount must survive the screen, since the high score check comes next.
      EXPECT_EQ(g.money, c.money);
    }
  }
}

TEST(FinalScreens, MoneyDigitsStartAtColumn43) {
  TestRig rig;
  GameState g;
  g.money = 250;
  showGameOver(g, rig.s);
  // The label fills columns 27 to 40 and two blanks follow, so the digits start at 43, one column
  // earlier than in the menu's table.
  EXPECT_EQ(TextAt(rig.s.screen, 12, 42, 7), " 250 mk");
  EXPECT_EQ(test::CellChar(rig.s.screen, 12, 43), '2');
}

}  // namespace
}  // namespace hk
