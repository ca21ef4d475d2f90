// The player's settings folder: where it is by the XDG rules, the controls file, the volume,
// and the hint shown once.
#include "app/config_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/in_scratch_folder.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

TEST(ConfigFolder, FollowsTheXdgRules) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<fs::path> folder;
  } cases[] = {
      {"/cfg", "/home/p", fs::path("/cfg/holvikiituri")},
      {nullptr, "/home/p", fs::path("/home/p/.config/holvikiituri")},
      {"", "/home/p", fs::path("/home/p/.config/holvikiituri")},
      {"relative/cfg", "/home/p", fs::path("/home/p/.config/holvikiituri")},  // ignored
      {"/cfg", nullptr, fs::path("/cfg/holvikiituri")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigFolder(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

class ConfigFiles : public test::InScratchFolder {};

TEST_F(ConfigFiles, ControlsVolumeAndTheHintOnce) {
  const fs::path folder = dir() / "cfg" / "holvikiituri";
  std::ostringstream notes;
  // No folder yet: the usual keys, full volume, and the hint, once.
  EXPECT_EQ(LoadControls(folder, notes).keys, DefaultKeyMap().keys);
  EXPECT_EQ(LoadVolume(folder), 100);
  EXPECT_TRUE(FirstStart(folder));
  EXPECT_FALSE(FirstStart(folder));
  EXPECT_TRUE(notes.str().empty());

  std::ofstream(folder / "controls") << "up = W\nfly = X\n";
  const KeyMap map = LoadControls(folder, notes);
  EXPECT_EQ(map.keys[static_cast<std::size_t>(Control::Up)][0], PhysicalKeyNamed("W"));
  EXPECT_EQ(notes.str(),
            "holvikiituri: " + (folder / "controls").string() + ": line 2: no control named fly\n");

  SaveVolume(folder, 60);
  EXPECT_EQ(LoadVolume(folder), 60);
  SaveVolume(folder, 130);
  EXPECT_EQ(LoadVolume(folder), 100);
  for (const char* kept : {"", "loud\n", "-5\n", "70 %\n"}) {
    std::ofstream(folder / "volume") << kept;
    EXPECT_EQ(LoadVolume(folder), kept == std::string("-5\n") ? 0 : 100) << kept;
  }
  // Without a folder at all nothing is read or written.
  EXPECT_FALSE(FirstStart(std::nullopt));
  EXPECT_EQ(LoadVolume(std::nullopt), 100);
}

}  // namespace
}  // namespace hk
