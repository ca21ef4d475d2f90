#include "platform/keys/line_editor.hpp"

#include "platform/backend/backend.hpp"
#include "platform/keys/keyboard.hpp"
#include "platform/keys/keys.hpp"
#include "platform/text/text_grid.hpp"

namespace hk {

LineText FirstItem(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t start = i + 1;
    const std::size_t end = line.find('"', start);
    return {line.substr(start, end == std::string_view::npos ? end : end - start)};
  }
  const std::size_t end = line.find(',', i);
  return {line.substr(i, end == std::string_view::npos ? end : end - i)};
}

namespace {

// Steps the cursor back one cell, from column 1 to column 80 of the row above; it stops at the
// top left corner.
void StepBack(Screen& screen) {
  if (screen.cursorColumn > 1) {
    --screen.cursorColumn;
  } else if (screen.cursorRow > 1) {
    --screen.cursorRow;
    screen.cursorColumn = TextColumns;
  }
}

}  // namespace

std::optional<LineText> ReadLine(Screen& screen, Keyboard& keyboard,
                                 const ReadLineOptions& options) {
  const Awaiting before = keyboard.Await(Awaiting::Line);
  if (!options.prompt.empty()) PrintText(screen, options.prompt);
  if (options.questionMark) PrintText(screen, "? ");

  LineText line;
  // The block is shown at the cursor before every wait; block() toggles it.
  auto block = [&screen] { InvertCell(screen, screen.cursorRow, screen.cursorColumn); };
  auto backspace = [&] {
    block();
    StepBack(screen);
    PaintCell(screen, screen.cursorRow, screen.cursorColumn, ' ');
    line.pop_back();
    block();
  };

  block();
  for (;;) {
    const KeyCode key = keyboard.WaitKey();
    if (key.empty()) {
      // The input ended: the screen stays as it stood at that wait.
      keyboard.Await(before);
      return std::nullopt;
    }
    const bool leftArrow = key.isExtended(ScanLeft);
    const unsigned char code = key.length == 1 ? static_cast<unsigned char>(key.chars[0]) : 0;
    if (code == KeyEnter) {
      block();
      break;
    }
    if (code == KeyBackspace || leftArrow) {
      if (!line.empty()) backspace();
    } else if (code == KeyEscape) {
      while (!line.empty()) backspace();
    } else if (line.size() < LineLimit) {
      line.push_back(static_cast<char>(code));
      // Painting the character also paints over the block.
      const char c = static_cast<char>(code);
      PrintText(screen, std::string_view(&c, 1));
      block();
    }
  }
  if (options.newLine) EndLine(screen);
  keyboard.Await(before);
  return FirstItem(line.view());
}

}  // namespace hk
