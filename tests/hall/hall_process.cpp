/*
 * Starts a hall server as a child process and talks to it over loopback sockets. The constructor
 * forks and execs the program, then reads its standard output through a pipe to learn the port, so
 * a port of 0 stands for a hall that never announced one. Requests are built as plain text, passed
 * through Exchange, which bounds sending and reading by one deadline, and split up by ParseAnswer.
 * A failed exchange comes back as an empty string, which parses to status 0, so callers check one
 * value.
 */
#include "hall/hall_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace hk::test {

namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Waits until the fd can be read or written, or the deadline passes.
bool Await(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    // An interrupted poll goes round again with the time left, so signals cannot stretch the
    // deadline.
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::string HallProgram() {
  return EnvOr("HK_HALL", HK_HALL_PATH);
}
std::string GameProgram() {
  return EnvOr("HK_GAME", HK_GAME_PATH);
}

HallProcess::HallProcess(const std::vector<std::string>& args) {
  char pattern[] = "/tmp/hk-hall-errors-XXXXXX";
  const int errFd = ::mkstemp(pattern);
  errors_ = pattern;
  int out[2];
  // Both pipe ends close at exec, but the copies dup2 makes on 1 and 2 lack that flag and stay
  // open in the hall.
  if (errFd < 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> all{HallProgram(), "--listen", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(errFd, 2);
    // The pointers refer to the strings in all, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(errFd);
  // "holvikiituri-hall: serving http://127.0.0.1:PORT/"
  std::string said;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  char c = 0;
  // Once the parent has closed its write end, a hall that dies early gives end of file here
  // instead of costing the full 20 seconds.
  while (said.find('\n') == std::string::npos && Await(out[0], POLLIN, deadline) &&
         ::read(out[0], &c, 1) == 1) {
    said.push_back(c);
  }
  ::close(out[0]);
  const std::size_t at = said.find("http://127.0.0.1:");
  // The prefix is 17 characters long, and atoi stops at the slash after the port.
  if (at != std::string::npos) port_ = std::atoi(said.c_str() + at + 17);
}

HallProcess::~HallProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // 100 tries 50 ms apart give the hall about 5 seconds to end before SIGKILL.
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid_ > 0) kill9();
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove(errors_, ec);
}

void HallProcess::kill9() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Forgetting the reaped pid keeps the destructor from signalling a process that has since been
  // given the same number.
  pid_ = -1;
  port_ = 0;
}

std::string HallProcess::errors() const {
  // Opened anew on each call, so it shows what a running hall has written so far.
  std::ifstream in(errors_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string HttpAnswer::header(std::string_view name) const {
  std::istringstream lines(headers);
  std::string line;
  while (std::getline(lines, line)) {
    // The colon must follow the name directly, so asking for "Content" does not match
    // "Content-Length". Case is ignored, and the first match wins.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.c_str(), std::string(name).c_str(), name.size()) == 0) {
      std::string value = line.substr(name.size() + 1);
      while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
      while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
      return value;
    }
  }
  return {};
}

std::string Exchange(int port, std::string_view bytes, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const int fd = Connect(port);
  if (fd < 0) return {};
  std::size_t sent = 0;
  while (sent < bytes.size() && Await(fd, POLLOUT, deadline)) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A failed send still goes on to the reading, since the hall may have answered before taking
    // all the bytes.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string got;
  char chunk[65536];
  while (Await(fd, POLLIN, deadline)) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return got;
}

HttpAnswer ParseAnswer(const std::string& raw) {
  HttpAnswer a;
  const std::size_t end = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.", 0) != 0 || end == std::string::npos) return a;
  // The status starts after "HTTP/1.1 ", which is 9 characters.
  a.status = std::atoi(raw.c_str() + 9);
  // Keeps the line end of the last header and drops the blank line.
  a.headers = raw.substr(0, end + 2);
  a.body = raw.substr(end + 4);
  // Only the first answer of the bytes.
  const std::string length = a.header("Content-Length");
  // The smaller size is taken, so a body cut short is never padded with zeros.
  if (!length.empty()) a.body.resize(std::min<std::size_t>(a.body.size(), std::stoul(length)));
  return a;
}

// Without "Connection: close" the hall could keep the connection open, and Exchange would then
// read until its timeout.
HttpAnswer Get(int port, const std::string& target) {
  return ParseAnswer(Exchange(
      port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
}

HttpAnswer PostJson(int port, const std::string& target, const std::string& json) {
  return ParseAnswer(Exchange(port, "POST " + target +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                        "Content-Type: application/json\r\nContent-Length: " +
                                        std::to_string(json.size()) + "\r\n\r\n" + json));
}

}  // namespace hk::test
