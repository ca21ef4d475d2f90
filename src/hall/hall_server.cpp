/*
 * Runs the HTTP server: one acceptor, a few I/O threads and a pool for the replays, which share
 * the state in Impl. For an accepted connection a Session reads headers, decides from them whether
 * to take the body, reads it, answers, and then starts over or closes. Each step starts one
 * asynchronous operation whose handler starts the next, and the handler's shared pointer keeps the
 * Session alive meanwhile. A post leaves this chain for the pool and comes back through the
 * connection's strand. Stopping the I/O context ends run() without waiting for open connections.
 */
#include "hall/hall_server.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "hall/hall_api.hpp"
#include "hall/rate_limiter.hpp"
#include "hall/site_files.hpp"
#include "hall/worker_pool.hpp"

namespace hk {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr std::size_t MaxHeaderBytes = 16 * 1024;
// What a request other than a post may carry.
constexpr std::size_t MaxOtherBodyBytes = 16 * 1024;
// Connections at once; more are closed as they come. Each may hold a post's body while it is
// read, so this also bounds the memory that readers take.
constexpr int MaxConnections = 512;
// Posts waiting for a replay, beyond those being played.
constexpr std::size_t MaxQueuedRuns = 256;
// I/O threads: reading, writing and the store's quick queries. The replays have their own.
constexpr unsigned IoThreads = 2;
// After an answer that refuses a body unread, what the client still sends is taken and dropped
// for a moment, so that closing does not reset the connection before the answer is read.
constexpr std::chrono::seconds DrainTime{1};
constexpr std::size_t MaxDrainBytes = std::size_t{4} << 20;

}  // namespace

// Sessions hold a plain reference to this, so it must outlive them. The store belongs to the
// caller and must live longer still.
struct HallServer::Impl {
  Impl(const HallSettings& s, RunStore& st)
      : settings(s),
        store(st),
        limiter(s.runsPerMinute),
        acceptor(ioc),
        pool(s.workers != 0 ? s.workers : CoresAvailable(), MaxQueuedRuns) {
    if (s.site) site.emplace(*s.site);
  }

  void accept();

  // In this order, so that the pool's threads are joined first and the sessions that pending
  // handlers hold go with the I/O context, while the count they keep is still there.
  HallSettings settings;
  RunStore& store;
  // Atomic because sessions of different connections begin and end on different I/O threads.
  std::atomic<int> connections{0};
  RateLimiter limiter;
  std::optional<SiteFiles> site;
  net::io_context ioc{static_cast<int>(IoThreads)};
  tcp::acceptor acceptor;
  WorkerPool pool;
};

namespace {

// Must be owned by a shared_ptr, as the handlers call shared_from_this. A session ends when the
// last handler or pool task holding it is gone. Its handlers run on the strand its socket was
// accepted with, so its fields need no lock.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HallServer::Impl& hall) : stream_(std::move(socket)), hall_(hall) {
    // A client may be gone already; with ec the call reports that instead of throwing from the
    // constructor.
    beast::error_code ec;
    address_ = stream_.socket().remote_endpoint(ec).address().to_string();
    // Counted here and uncounted in the destructor, so the number follows the session's life and
    // not the moment its socket closes.
    ++hall_.connections;
  }
  ~Session() { --hall_.connections; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start() {
    // Moves the first read onto the strand. This cannot be done in the constructor, where
    // shared_from_this has no owner to share yet.
    net::dispatch(stream_.get_executor(),
                  beast::bind_front_handler(&Session::readHeader, shared_from_this()));
  }

 private:
  void readHeader() {
    // A Beast parser reads one message, so each request on a kept connection gets a fresh one.
    // buffer_ is not cleared, since it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(MaxHeaderBytes);
    // The body's limit is set once the headers say what the request is. (Beast 1.74 takes
    // boost::none for no limit at all as a limit of nothing.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    stream_.expires_after(hall_.settings.headerTime);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&Session::onHeader, shared_from_this()));
  }

  // Decides from the headers alone whether the body is worth reading. The cheap refusals come
  // first, so a post with the wrong method or a declared size over the limit does not use up any
  // of its address's share.
  void onHeader(beast::error_code ec, std::size_t) {
    if (ec == http::error::header_limit) return answerAndClose(ErrorReply(431, "headers too long"));
    // A slow or broken client, or one that has gone: nothing to answer.
    if (ec) return close();
    const auto& req = parser_->get();
    target_ =
        FindApiTarget(std::string_view(req.method_string().data(), req.method_string().size()),
                      std::string_view(req.target().data(), req.target().size()));
    if (target_.wrongMethod) return answerAndClose(ErrorReply(405, "not allowed here"));
    const bool post = target_.route == ApiRoute::PostRun;
    const std::size_t limit = post ? MaxPostBytes : MaxOtherBodyBytes;
    // Only a declared length can be judged here: a GET announcing 20000 bytes is over 16384 and
    // gets 413 at once. A chunked body has no length, so the limit given to the parser below stops
    // it while it is being read.
    const boost::optional<std::uint64_t> length = parser_->content_length();
    if (length && *length > limit) return answerAndClose(tooLarge());
    parser_->body_limit(limit);
    // The post is counted before its body arrives, so one that later proves unreadable or finds
    // the queue full has still used a place.
    if (post && !hall_.limiter.admit(address_)) {
      return answerAndClose(ErrorReply(
          429, "more than " + std::to_string(hall_.settings.runsPerMinute) + " runs a minute"));
    }
    // Such a client holds its body back until told to go on, so the interim answer must be written
    // before the read starts. It is sent only after the checks above, which lets a refused client
    // keep its body to itself. The handler captures go because async_write needs the message until
    // it has finished.
    if (req[http::field::expect] == "100-continue") {
      auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                   req.version());
      stream_.expires_after(hall_.settings.answerTime);
      http::async_write(stream_, *go,
                        [self = shared_from_this(), go](beast::error_code e, std::size_t) {
                          if (e) return self->close();
                          self->readBody();
                        });
      return;
    }
    readBody();
  }

  void readBody() {
    stream_.expires_after(hall_.settings.bodyTime);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::onBody, shared_from_this()));
  }

  // A body that outgrew the limit without having declared it ends here with the same 413 as in
  // onHeader.
  void onBody(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return answerAndClose(tooLarge());
    if (ec) return close();
    // The body's deadline is over, and a replay may wait in the queue for longer; write() sets a
    // new deadline for the answer.
    stream_.expires_never();
    // Board, script and file answers are made right here on the I/O thread, which is held until
    // they are done. Only a post is handed to the pool.
    switch (target_.route) {
      case ApiRoute::PostRun:
        return post();
      case ApiRoute::Board:
        return answer(guarded([&] { return BoardReply(hall_.store, target_.query); }));
      case ApiRoute::Script:
        return answer(guarded([&] { return ScriptReply(hall_.store, target_.id); }));
      case ApiRoute::None:
        return answer(target_.api ? ErrorReply(404, "no such call") : siteFile());
    }
  }

  HallReply tooLarge() const {
    return ErrorReply(413, target_.route == ApiRoute::PostRun ? "a run is at most 2 MiB"
                                                              : "this request takes no body");
  }

  // The answer, or 503 while the store cannot be reached (what it said goes to the log, not to
  // the client), or 500 for anything else that went wrong.
  template <typename Call>
  static HallReply guarded(Call call) {
    // Handlers are tried in order, so the special cases must stand before std::exception. Catching
    // here also keeps an exception from leaving an I/O handler, where it would come out of run().
    try {
      return call();
    } catch (const StoreError& e) {
      std::cerr << "holvikiituri-hall: " << e.what() << std::endl;
      return ErrorReply(503, "the board's store is not available");
    } catch (const std::bad_alloc&) {
      return ErrorReply(503, "out of memory");
    } catch (const std::exception& e) {
      std::cerr << "holvikiituri-hall: " << e.what() << std::endl;
      return ErrorReply(500, "the hall failed");
    }
  }

  // Reads the submission on the I/O thread, so a malformed one is refused without taking a place
  // in the queue. The rest happens in the pool task, which holds the session through self. No read
  // or write is pending meanwhile, so the connection stays quiet until the answer is posted back.
  void post() {
    std::variant<Submission, HallReply> read = ReadSubmission(parser_->get().body());
    if (auto* refused = std::get_if<HallReply>(&read)) return answer(std::move(*refused));
    // Shared so that copying the task does not copy the submission.
    auto submission = std::make_shared<Submission>(std::move(std::get<Submission>(read)));
    parser_->get().body().clear();
    const bool queued = hall_.pool.submit([self = shared_from_this(), submission] {
      HallReply reply = guarded(
          [&] { return RunReply(self->hall_.store, *submission, self->hall_.settings.limits); });
      // The stream may be touched only on its strand, so the worker does not write the answer
      // itself but posts it there.
      net::post(self->stream_.get_executor(),
                [self, r = std::move(reply)]() mutable { self->answer(std::move(r)); });
    });
    // The task was not taken and will not answer, so the reply is given here; exactly one of the
    // two paths answers.
    if (!queued) answer(ErrorReply(503, "the hall is busy: try again in a moment"));
  }

  HallReply siteFile() {
    if (!hall_.site) return ErrorReply(404, "no such file");
    const auto& req = parser_->get();
    const std::string_view target(req.target().data(), req.target().size());
    // The query is cut off before the lookup: "/a.html?x=1" looks for "/a.html". Without a
    // question mark find gives npos, and substr then keeps the whole target.
    std::optional<SiteFile> file = hall_.site->find(target.substr(0, target.find('?')));
    if (!file) return ErrorReply(404, "no such file");
    HallReply reply;
    reply.contentType = std::move(file->contentType);
    reply.body = std::move(file->bytes);
    return reply;
  }

  http::response<http::string_body> response(HallReply reply) {
    const auto& req = parser_->get();
    // Headers too long to parse may leave no version: answer in HTTP/1.1.
    http::response<http::string_body> res{static_cast<http::status>(reply.status),
                                          req.version() != 0 ? req.version() : 11};
    res.set(http::field::server, "holvikiituri-hall");
    res.set(http::field::content_type, reply.contentType);
    res.set("X-Content-Type-Options", "nosniff");
    if (target_.api) res.set(http::field::cache_control, "no-store");
    // A HEAD answer carries the headers a GET would get. So prepare_payload must set
    // Content-Length from the full body before the body is emptied: a page of 500 bytes answers
    // with length 500 and sends none.
    const bool head = req.method() == http::verb::head;
    res.body() = std::move(reply.body);
    res.prepare_payload();
    if (head) res.body().clear();
    return res;
  }

  void answer(HallReply reply) {
    auto res = std::make_shared<http::response<http::string_body>>(response(std::move(reply)));
    // Follows the request's wish, which depends on its HTTP version and Connection header; write()
    // closes afterwards when it is no.
    res->keep_alive(parser_->get().keep_alive());
    write(res, !res->keep_alive(), false);
  }

  // An answer given before the body was read: the connection cannot be used again.
  void answerAndClose(HallReply reply) {
    // What is left of the body would otherwise be parsed as the next request.
    auto res = std::make_shared<http::response<http::string_body>>(response(std::move(reply)));
    res->keep_alive(false);
    write(res, true, true);
  }

  // The common end of every answer. The handler holds res, as the write refers to the message
  // until it is finished. Draining is looked at before closing because drain() closes the
  // connection itself; with neither asked for, the session goes back to readHeader for the next
  // request.
  void write(const std::shared_ptr<http::response<http::string_body>>& res, bool closeAfter,
             bool drainAfter) {
    stream_.expires_after(hall_.settings.answerTime);
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res, closeAfter, drainAfter](beast::error_code ec,
                                                                               std::size_t) {
                        if (ec) return self->close();
                        if (drainAfter) return self->drain();
                        if (closeAfter) return self->close();
                        self->readHeader();
                      });
  }

  void drain() {
    beast::error_code ec;
    // Ends only the sending side, so the client sees the answer is complete while its own bytes
    // can still be taken.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    // Set once and not renewed by drainMore, so the second covers the whole drain however steadily
    // the client sends.
    stream_.expires_after(DrainTime);
    drainMore();
  }
  void drainMore() {
    stream_.async_read_some(net::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              // The bytes are counted and overwritten by the next read. The bound
                              // is 4194304 bytes, or 256 full reads of 16384; one more byte
                              // closes.
                              self->drained_ += n;
                              if (ec || self->drained_ > MaxDrainBytes) return self->close();
                              self->drainMore();
                            });
  }

  void close() {
    beast::error_code ec;
    // The result is ignored, since the other side may have closed already. Closing the stream also
    // cancels what is pending on it, whose handlers then get an error.
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HallServer::Impl& hall_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  ApiTarget target_;
  std::array<char, 16384> scratch_{};
  std::size_t drained_ = 0;
};

}  // namespace

void HallServer::Impl::accept() {
  // Each connection gets a strand of its own, so its handlers never overlap while different
  // connections still run in parallel.
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (!ec) {
      // With 512 sessions alive the next connection is closed without an answer. One accept is
      // pending at a time and the count is raised before the next begins, so the limit cannot be
      // overrun.
      if (connections.load() >= MaxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        std::make_shared<Session>(std::move(socket), *this)->start();
      }
    }
    // Asks again after a failed accept too, so one error does not end the serving; a closed
    // acceptor ends the chain.
    if (acceptor.is_open()) accept();
  });
}

// Resolves and listens before it returns, so a bad address shows up here and not in run(). Only
// the first address found is used: a name with both an IPv4 and an IPv6 address is served on one
// of them.
HallServer::HallServer(const HallSettings& settings, RunStore& store)
    : impl_(std::make_unique<Impl>(settings, store)) {
  beast::error_code ec;
  tcp::resolver resolver(impl_->ioc);
  const auto found = resolver.resolve(settings.host, settings.port, ec);
  if (ec || found.empty()) {
    throw std::runtime_error("cannot find " + settings.host + ":" + settings.port + ": " +
                             ec.message());
  }
  const tcp::endpoint endpoint = *found.begin();
  tcp::acceptor& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  // Must come before bind to have any effect; it lets a restarted hall take the port while old
  // connections linger in TIME_WAIT. Each step runs only if the one before succeeded, so ec keeps
  // the first error.
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + settings.host + ":" + settings.port + ": " +
                             ec.message());
  }
}

HallServer::~HallServer() = default;

std::string HallServer::address() const {
  beast::error_code ec;
  // Asks the socket and not the settings, so port "0" shows as the one the system picked.
  const tcp::endpoint at = impl_->acceptor.local_endpoint(ec);
  return at.address().to_string() + ":" + std::to_string(at.port());
}

void HallServer::run() {
  // Registered before serving starts, so an early signal ends the hall through this handler and
  // not by the default action.
  net::signal_set signals(impl_->ioc, SIGINT, SIGTERM);
  signals.async_wait([this](beast::error_code, int) {
    beast::error_code ec;
    impl_->acceptor.close(ec);
    // Makes run() return in both I/O threads, leaving unfinished handlers uncalled; they are
    // destroyed with the context.
    impl_->ioc.stop();
  });
  impl_->accept();
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is an I/O thread as well: of two, one is started
  // here.
  for (unsigned i = 1; i < IoThreads; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (std::thread& t : threads) t.join();
}

}  // namespace hk
