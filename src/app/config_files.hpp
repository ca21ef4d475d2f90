#pragma once
// The player's own settings of the window, in the game's folder of the XDG configuration
// folder ($XDG_CONFIG_HOME/holvikiituri, or ~/.config/holvikiituri): the controls file
// (platform/keys/controls.hpp, written by hand), the volume the volume keys leave behind, and
// the mark that the first start's hint was shown.
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/keys/controls.hpp"

namespace hk {

// The folder of the game's settings from the values of XDG_CONFIG_HOME and HOME (either may be
// null): XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as the XDG
// rules say), else HOME's .config; nothing without either.
std::optional<std::filesystem::path> ConfigFolder(const char* xdgConfigHome, const char* home);

// The key map of `folder`/controls over the defaults; each line it cannot read is named on
// `notes`, and the rest of the file still counts. The defaults without a file or a folder.
KeyMap LoadControls(const std::optional<std::filesystem::path>& folder, std::ostream& notes);

// The volume kept in `folder`/volume, 0 to 100; 100 without one.
int LoadVolume(const std::optional<std::filesystem::path>& folder);
// Keeps the volume for the next start (quietly nothing where the folder cannot be written).
void SaveVolume(const std::optional<std::filesystem::path>& folder, int percent);

// True on the first start in this folder, which it marks: the hint that F1 is help shows once.
bool FirstStart(const std::optional<std::filesystem::path>& folder);

}  // namespace hk
