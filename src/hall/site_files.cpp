/*
 * Turns a request path into the bytes and content type of a file under one folder. The path is
 * decoded and split into checked names, then the folders are opened one after another, each
 * relative to the descriptor of the one before, starting from folder_, which stays open for the
 * object's life. A refused name, a failed open and a failed read all give an empty optional, so
 * the caller cannot tell them apart.
 */
#include "hall/site_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "hall/hall_api.hpp"

namespace hk {

namespace {

// The site's largest file is the game's wasm, a few hundred kilobytes.
constexpr off_t MaxFileBytes = off_t{64} << 20;

struct TypeOf {
  std::string_view extension;
  std::string_view type;
};
constexpr std::array<TypeOf, 10> Types{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".script", "text/plain; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
}};

std::string_view ContentType(std::string_view name) {
  for (const TypeOf& t : Types) {
    // The match is case-sensitive and needs something before the extension: "a.HTML" falls through
    // to the octet-stream type.
    if (name.size() > t.extension.size() &&
        name.substr(name.size() - t.extension.size()) == t.extension) {
      return t.type;
    }
  }
  return "application/octet-stream";
}

// The names of a path, or nothing when one of them may not be served.
std::optional<std::vector<std::string>> Names(std::string_view path) {
  // Decoding comes before splitting, so an encoded "%2e%2e" or "%2F" meets the same checks as a
  // plain one.
  const std::optional<std::string> decoded = PercentDecoded(path, false);
  if (!decoded || decoded->empty() || decoded->front() != '/') return std::nullopt;
  std::vector<std::string> names;
  std::string_view rest = *decoded;
  rest.remove_prefix(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    if (name.empty() || name.front() == '.' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos) {
      return std::nullopt;
    }
    names.emplace_back(name);
  }
  // "/viewer/" gives the names viewer and index.html; "/viewer" names the folder itself, which
  // find then refuses as no regular file.
  if (names.empty() || decoded->back() == '/') names.emplace_back("index.html");
  return names;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens `name` under `dir` without following a link.
int OpenInside(int dir, const std::string& name, bool last) {
  // O_NOFOLLOW covers only the last component of a path, so `name` must be a single name.
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  return ::openat(dir, name.c_str(), last ? flags : flags | O_DIRECTORY);
}

}  // namespace

SiteFiles::SiteFiles(const std::string& folder) {
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    throw std::runtime_error("cannot open the site folder " + folder + ": " + std::strerror(errno));
  }
}

SiteFiles::~SiteFiles() {
  if (folder_ >= 0) ::close(folder_);
}

std::optional<SiteFile> SiteFiles::find(std::string_view path) const {
  std::optional<std::vector<std::string>> names = Names(path);
  if (!names) return std::nullopt;
  int dir = folder_;
  std::optional<Fd> held;
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    const int next = OpenInside(dir, (*names)[i], false);
    if (next < 0) return std::nullopt;
    // Closes the previous folder, no longer needed once `next` is open. folder_ never goes into
    // `held`, so it stays open for later calls.
    held.emplace(next);
    dir = next;
  }
  Fd file(OpenInside(dir, names->back(), true));
  if (file.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) || st.st_size > MaxFileBytes) return std::nullopt;
  SiteFile found;
  found.contentType = ContentType(names->back());
  found.bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  while (have < found.bytes.size()) {
    const ssize_t n = ::read(file.get(), found.bytes.data() + have, found.bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file shrank after fstat; a partial file is not returned.
    if (n <= 0) return std::nullopt;
    have += static_cast<std::size_t>(n);
  }
  return found;
}

}  // namespace hk
