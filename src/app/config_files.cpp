/*
 * Keeps the player's settings as small separate files in one folder. ConfigFolder works out the
 * path; the other functions take such an optional path and, without one, give defaults or do
 * nothing. Loading leaves the disk as it is, while SaveVolume and FirstStart create the folder
 * before they write.
 */
#include "app/config_files.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/printable_text.hpp"

namespace hk {

namespace {

constexpr char ControlsFile[] = "controls";
constexpr char VolumeFile[] = "volume";
constexpr char HintShownFile[] = "help-hint-shown";

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<std::filesystem::path> ConfigFolder(const char* xdgConfigHome, const char* home) {
  // An empty value fails this test too and falls through to HOME.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return std::filesystem::path(xdgConfigHome) / "holvikiituri";
  }
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "holvikiituri";
  }
  return std::nullopt;
}

KeyMap LoadControls(const std::optional<std::filesystem::path>& folder, std::ostream& notes) {
  if (!folder) return DefaultKeyMap();
  const std::filesystem::path path = *folder / ControlsFile;
  const std::optional<std::string> text = ReadWhole(path);
  if (!text) return DefaultKeyMap();
  std::vector<std::string> problems;
  const KeyMap map = ReadControls(*text, problems);
  for (const std::string& problem : problems) {
    notes << "holvikiituri: " << PrintableText(path.string()) << ": " << PrintableText(problem)
          << "\n";
  }
  return map;
}

int LoadVolume(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return 100;
  const std::optional<std::string> text = ReadWhole(*folder / VolumeFile);
  if (!text) return 100;
  int percent = 100;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, percent);
  // Only a newline may follow the number: "70\n" gives 70, but "70%" gives 100, as does a number
  // too large for an int. One that fits is clamped below, so "-5" gives 0.
  if (ec != std::errc() || (ptr != end && *ptr != '\n')) return 100;
  return std::clamp(percent, 0, 100);
}

void SaveVolume(const std::optional<std::filesystem::path>& folder, int percent) {
  if (!folder) return;
  std::error_code error;
  // With an error code this reports failure without throwing; the stream then fails to open and
  // the write does nothing.
  std::filesystem::create_directories(*folder, error);
  std::ofstream(*folder / VolumeFile, std::ios::binary | std::ios::trunc)
      << std::clamp(percent, 0, 100) << "\n";
}

bool FirstStart(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return false;
  std::error_code error;
  // If the check itself fails, exists returns false, so the start counts as a first one.
  if (std::filesystem::exists(*folder / HintShownFile, error)) return false;
  std::filesystem::create_directories(*folder, error);
  // Shown once, even where the mark cannot be kept: a folder that cannot be written shows it
  // at every start rather than never.
  const std::ofstream mark(*folder / HintShownFile, std::ios::binary | std::ios::trunc);
  return true;
}

}  // namespace hk
