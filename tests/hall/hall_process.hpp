#pragma once
// The real holvikiituri-hall, started for a test on a free port of 127.0.0.1, and a small
// blocking HTTP/1.1 client for it (one request a connection), with raw sends for the requests
// a proper client never makes.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hk::test {

// The programs of this build: HK_HALL and HK_GAME when they are set.
std::string HallProgram();
std::string GameProgram();

class HallProcess {
 public:
  // Starts the hall with --listen 127.0.0.1:0 and `args`, and waits until it says where it
  // serves. Its error output is kept in a file beside the test.
  explicit HallProcess(const std::vector<std::string>& args);
  // Ends it with SIGTERM (SIGKILL if it lingers).
  ~HallProcess();
  HallProcess(const HallProcess&) = delete;
  HallProcess& operator=(const HallProcess&) = delete;

  bool serving() const { return port_ != 0; }
  int port() const { return port_; }
  // Ends it at once, as a crash would.
  void kill9();
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::filesystem::path errors_;
};

struct HttpAnswer {
  int status = 0;  // 0: no answer (refused, reset, timed out)
  std::string headers;
  std::string body;
  std::string header(std::string_view name) const;  // "" when absent
};

// Sends `bytes` as they are and reads until the hall closes the connection or `timeout` ends.
std::string Exchange(int port, std::string_view bytes,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));
HttpAnswer ParseAnswer(const std::string& raw);

HttpAnswer Get(int port, const std::string& target);
HttpAnswer PostJson(int port, const std::string& target, const std::string& json);

}  // namespace hk::test
