// The password screen: a typed password sets its level; anything else means level 1.
#include <optional>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "levels/passwords.hpp"
#include "platform/keys/line_editor.hpp"
#include "platform/text/text_grid.hpp"
#include "screens/screens.hpp"
#include "screens/text_lines.hpp"

namespace hk {

ScreenId runPasswordScreen(GameState& g, Services& s) {
  s.screen.ClearScreen();
  drawTitleBanner(s.screen, s.catalogue);
  screens::printLine(s.screen, Yellow, 9, screens::FrontTextColumn,
                     Translated(s, "Aseta salasana:"));
  s.screen.SetTextColour(Red);
  MoveTextCursor(s.screen, 10, screens::FrontTextColumn);
  std::optional<LineText> item = ReadLine(s.screen, s.keyboard, ReadLineOptions{"", true, false});
  if (!item) return ScreenId::Stopped;
  // Only an exact password of the table sets its level; anything else starts again at level 1.
  if (std::optional<int> found = levelForPassword(item->view())) {
    g.level = static_cast<float>(*found);
    g.password = item->view();
  } else {
    g.password = LevelPasswords[0];
    g.level = 1;
  }
  s.screen.ClearScreen();
  return ScreenId::MainMenu;
}

}  // namespace hk
