#pragma once
// The static files of --site: the game's page, the viewer and the board. A request reaches only
// regular files inside the folder, by a path of plain names: no "..", no hidden names, and no
// symbolic link is followed on the way, so nothing outside the folder can be served.
#include <optional>
#include <string>
#include <string_view>

namespace hk {

struct SiteFile {
  std::string contentType;
  std::string bytes;
};

class SiteFiles {
 public:
  // Throws std::runtime_error when `folder` is no folder that can be read.
  explicit SiteFiles(const std::string& folder);
  ~SiteFiles();
  SiteFiles(const SiteFiles&) = delete;
  SiteFiles& operator=(const SiteFiles&) = delete;

  // The file at a request's path (without its query); a path ending in "/" gives that
  // folder's index.html.
  std::optional<SiteFile> find(std::string_view path) const;

 private:
  int folder_ = -1;
};

}  // namespace hk
