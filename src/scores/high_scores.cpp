#include "scores/high_scores.hpp"

#include <optional>
#include <string_view>

#include "core/colours.hpp"
#include "core/screen_id.hpp"
#include "platform/files/sequential_file.hpp"
#include "platform/keys/line_editor.hpp"
#include "platform/text/text_grid.hpp"
#include "screens/screens.hpp"

namespace hk {

namespace {

// The rank that the money beats, testing the entries in rank order whatever their order of
// scores; 0 when it beats none. Equal money does not beat an entry.
int rankFor(const HighScoreTable& table, float money) {
  for (int i = 0; i < 3; ++i) {
    if (money > table.entries[i].score) return i + 1;
  }
  return 0;
}

// Quotes would split the name field when the file is read back, and byte 26 ends the file's
// data: neither may reach the file, whether the name was typed or read from an odd file.
PlayerName storableName(std::string_view text) {
  PlayerName name;
  for (char c : text) {
    if (c == '"' || c == '\x1a') continue;
    name.push_back(c);
  }
  return name;
}

// The entries of ranks below `rank` stay, the new entry takes `rank`, the rest move down one.
HighScoreTable withEntry(const HighScoreTable& old, int rank, const PlayerName& name, float money) {
  HighScoreTable table = old;
  for (int i = 2; i >= rank; --i) table.entries[i] = old.entries[i - 1];
  table.entries[rank - 1].name = name;
  table.entries[rank - 1].score = money;
  return table;
}

// The update lock of taxi.top for one scope, released however the scope ends.
class UpdateLock {
 public:
  explicit UpdateLock(SequentialFile& file) : file_(file) {
    exists_ = file.LockForUpdate(HighScoreFileName);
  }
  ~UpdateLock() { file_.Unlock(); }
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  bool fileExists() const { return exists_; }

 private:
  SequentialFile& file_;
  bool exists_ = false;
};

// Puts the game's entry into taxi.top. Another copy of the game may have saved since the table
// was read, so under the update lock the file is read afresh and the money ranked again
// against what it holds now; with a single copy that is the table already read.
void addEntry(GameState& g, SequentialFile& file, const PlayerName& name) {
  const UpdateLock lock(file);
  // A file gone since it was read is made anew from the table read last.
  if (lock.fileExists()) loadHighScores(g, file);
  const int rank = rankFor(g.highScores, g.money);
  if (rank == 0) return;  // beaten meanwhile by the entries of other copies
  g.newRank = static_cast<float>(rank);
  saveHighScores(withEntry(g.highScores, rank, name, g.money), file);
}

}  // namespace

void loadHighScores(GameState& g, SequentialFile& file) {
  HighScoreTable table;
  file.OpenForInput(HighScoreFileName);
  for (HighScoreEntry& entry : table.entries) {
    entry.name = file.ReadString().view();
    entry.score = static_cast<float>(file.ReadNumber());
  }
  file.CloseFile();
  g.highScores = table;
}

void saveHighScores(const HighScoreTable& table, SequentialFile& file) {
  // The new line goes to a temporary file that replaces taxi.top only once it is safely
  // written, so a failed write never loses the old table.
  file.OpenForReplace(HighScoreFileName);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) file.WriteSeparator();
    file.WriteString(storableName(table.entries[i].name.view()).view());
    file.WriteSeparator();
    file.WriteNumber(table.entries[i].score);
  }
  file.EndRecord();
  file.CloseFile();
}

ScreenId checkHighScores(GameState& g, Services& s) {
  for (;;) {
    loadHighScores(g, s.file);
    const int rank = rankFor(g.highScores, g.money);
    if (rank == 0) return ScreenId::PreMenuReset;
    g.newRank = static_cast<float>(rank);

    s.screen.ClearScreen();
    drawTitleBanner(s.screen, s.catalogue);
    s.screen.SetTextColour(Blue);
    MoveTextCursor(s.screen, 8, 20);
    PrintText(s.screen, Translated(s, "P\x84\x84sit listoille!!!"));
    EndLine(s.screen);
    s.screen.SetTextColour(White);
    MoveTextCursor(s.screen, 10, 20);
    std::optional<LineText> typed =
        ReadLine(s.screen, s.keyboard, ReadLineOptions{Translated(s, "Anna nimesi"), true, true});
    if (!typed) return ScreenId::Stopped;

    addEntry(g, s.file, storableName(typed->view()));
    g.money = 0;
  }
}

}  // namespace hk
