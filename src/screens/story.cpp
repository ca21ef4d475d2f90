// The story screen: the background story and the controls, until space.
#include <array>
#include <string_view>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

namespace {

// One line of the page with its screen row and colour; the column is the same for all.
struct StoryLine {
  int row;
  int colour;
  std::string_view text;
};

// The rows are absolute, and the unused rows 15 and 20 part the story, the advice and the keys.
// The array size must follow the entries: one too many does not compile, while one too few leaves
// a blank entry with row 0 that would still be printed.
constexpr std::array<StoryLine, 12> StoryLines = {{
    {9, Yellow, MessageText("Taustatarina:")},
    {10, Red,
     MessageText("Olet taksikuski jossain tulevaisuudessa ja teht\x84v\x84si on tietenkin")},
    {11, Red, MessageText("kuljettaa kyyti\x84 haluavat paikasta toiseen.")},
    {12, Red, MessageText("Tiukasti juhlitun perjantai-illan j\x84lkeen monet ihmiset")},
    {13, Red, MessageText("l\x94yt\x84v\x84t itsens\x84 mit\x84 omituisimmista paikoista.")},
    {14, Red, MessageText("Vie krapulaiset kotiin ja ker\x84\x84 mahdollisimman paljon rahaa.")},
    {16, Yellow, MessageText("Muista kuitenkin ett\x84:")},
    {17, Red, MessageText("Jos laskeudut liian lujaa, taksisi r\x84j\x84ht\x84\x84.")},
    {18, Red,
     MessageText(
         "Vain punaiset sein\x84t ovat tappavia, katso mit\x84 muista seinist\x84 k\x84y.")},
    {19, Red,
     MessageText("Jos ajat matkustajan p\x84\x84lle, et saa siit\x84 keikasta en\x84\x84 rahaa.")},
    {21, White, MessageText("Ohjaus nuolin\x84pp\x84imist\x84. <Space> asettaa laskutelineet.")},
    {22, White, MessageText("<Q> lopettaa pelin.")},
}};

}  // namespace

// Leaves the game state untouched and returns straight to MainMenu, not through PreMenuReset, so
// the menu cursor still stands on the item that opened this page.
ScreenId runStoryScreen(GameState&, Services& s) {
  s.screen.ClearScreen();
  drawTitleBanner(s.screen, s.catalogue);
  for (const StoryLine& line : StoryLines) {
    // The words are looked up as each line is drawn, so the table itself holds no language's
    // choice.
    screens::printLine(s.screen, line.colour, line.row, screens::FrontTextColumn,
                       Translated(s, line.text));
  }
  s.keyboard.Await(Awaiting::GoOn);
  // When the wait fails the page is left standing, and the dispatcher reports Story as the screen
  // that was waiting.
  if (!s.keyboard.WaitFor(' ')) return ScreenId::Stopped;
  s.screen.ClearScreen();
  return ScreenId::MainMenu;
}

}  // namespace hk
