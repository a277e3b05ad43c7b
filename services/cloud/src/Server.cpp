// [1] set-up and loop  [2] game connections  [3] writes and faults  [4] UDP  [5] host lookup
// [6] control channel
#include "Server.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>

namespace cloudsvc {

namespace {

// Writes one line to standard error, stamped with the UTC time of day. The constructor also hands
// this function to world_.
void logLine(const std::string& line) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
  std::fprintf(stderr, "cloud-service %s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

constexpr size_t kMaxLookupRequest = 8192;
constexpr size_t kMaxControlLine = 64 * 1024;
constexpr size_t kMaxControlConnections = 16;
constexpr auto kLookupReadTimeout = std::chrono::seconds(10);

// Runs of blanks count as one separator, and a line of blanks gives an empty list. "delay 50 bob"
// with a limit of 2 gives "delay" and "50 bob", which command() then splits again.
std::vector<std::string> words(const std::string& line, size_t maxWords) {
  // The last word takes the rest of the line (a JSON payload may hold blanks).
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < line.size() && out.size() < maxWords) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) break;
    if (out.size() + 1 == maxWords) {
      out.push_back(line.substr(pos));
      break;
    }
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    out.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// Decodes a query value: "a%20b+c" becomes "a b c". A broken escape such as "%zz" is copied as it
// stands instead of failing the request.
std::string percentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      Bytes b;
      // parseHex() skips blanks and colons, so the size check is needed to turn away a pair such
      // as "::", which decodes to no byte at all.
      if (parseHex(text.substr(i + 1, 2), b) && b.size() == 1) {
        out.push_back(static_cast<char>(b[0]));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return out;
}

}  // namespace

// Both bounds are inclusive, and `out` keeps its old value on failure. "12x" is refused because
// the conversion stops before the end of the text.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll() sets errno on overflow but does not clear it, so an older error would otherwise make
  // a good number fail.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string checkLoopback(const std::string& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return "'" + address + "' is not a dotted IPv4 address";
  if ((ntohl(parsed.s_addr) >> 24) != 127) return "'" + address + "' is outside 127.0.0.0/8";
  return {};
}

// ---------------------------------------------------------------- [1] set-up and loop

Server::Server(ServerOptions options)
    : options_(std::move(options)),
      world_(options_.world, logLine),
      gameAcceptor_(io_),
      udp_(io_),
      lookupAcceptor_(io_),
      controlAcceptor_(io_),
      signals_(io_, SIGINT, SIGTERM),
      worldTimer_(io_),
      idleTimer_(io_) {
  // Zero point of the time scale that now() reports and world_ works on.
  start_ = std::chrono::steady_clock::now();
  lastActivity_ = start_;
}

Server::~Server() = default;

// Seconds since construction. The steady clock does not jump when the system time is changed, and
// armWorldTimer() adds start_ to turn a deadline on this scale back into a clock time.
double Server::now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Restarts the idle period. The pending idle timer is not moved: its handler compares against this
// newer time and arms itself again.
void Server::touch() { lastActivity_ = std::chrono::steady_clock::now(); }

// Has to succeed before readyLine() and run(). TCP and UDP game traffic share one port number. The
// first step that fails ends the sequence and leaves its message in `error`.
bool Server::bind(std::string* error) {
  std::string bad = checkLoopback(options_.address);
  if (!bad.empty()) {
    *error = bad;
    return false;
  }
  address_ = asio::ip::make_address_v4(options_.address);
  asio::error_code ec;
  auto openAcceptor = [&](asio::ip::tcp::acceptor& acceptor, uint16_t port, const char* what) {
    asio::ip::tcp::endpoint endpoint(address_, port);
    acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before it succeeded, so ec still holds the first failure when
    // the message is built. Address reuse lets a restarted service bind while old connections
    // linger in the system.
    if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) *error = std::string("cannot bind ") + what + " " + options_.address + ":" + std::to_string(port) + ": " + ec.message();
    return !ec;
  };
  if (!openAcceptor(gameAcceptor_, options_.gamePort, "game server")) return false;
  asio::ip::udp::endpoint udpEndpoint(address_, options_.gamePort);
  udp_.open(udpEndpoint.protocol(), ec);
  if (!ec) udp_.bind(udpEndpoint, ec);
  // In non-blocking mode a send that cannot proceed returns an error in sendUdp() instead of
  // stalling the event loop.
  if (!ec) udp_.non_blocking(true, ec);
  if (ec) {
    *error = "cannot bind UDP " + options_.address + ":" + std::to_string(options_.gamePort) + ": " + ec.message();
    return false;
  }
  if (!openAcceptor(lookupAcceptor_, options_.lookupPort, "host lookup")) return false;
  if (!openAcceptor(controlAcceptor_, options_.controlPort, "control")) return false;
  return true;
}

// The lookup and control ports are read back from the sockets, so a configured 0 shows the port
// the system picked. local_endpoint() throws on a socket that is not open.
std::string Server::readyLine() const {
  return "cloud-service ready address=" + options_.address + " game=" + std::to_string(options_.gamePort) +
         " lookup=" + std::to_string(lookupAcceptor_.local_endpoint().port()) +
         " control=" + std::to_string(controlAcceptor_.local_endpoint().port());
}

// Starts the first operation of each handler chain, then blocks until stop(). A chain lives on by
// starting its next operation from its own handler; one that returns without doing so goes quiet.
// The handlers run one at a time on the calling thread, so they share conns_ and world_ without
// locks.
int Server::run() {
  // With the signal ignored, writing to a closed peer reports an error code instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  signals_.async_wait([this](const asio::error_code& ec, int signal) {
    if (!ec) stop("signal " + std::to_string(signal));
  });
  acceptGame();
  receiveUdp();
  acceptLookup();
  acceptControl();
  armIdleTimer();
  if (options_.exitOnStdinEof) {
    // The stream object closes the descriptor it owns, so it gets a duplicate and descriptor 0
    // stays open.
    int fd = ::dup(0);
    if (fd >= 0) {
      stdin_.emplace(io_, fd);
      readStdin();
    }
  }
  io_.run();
  return exitCode_;
}

// Only the first call acts. The flag is set before anything is closed, because callers further up
// the stack and handlers test it before starting new work. Output still queued is discarded.
void Server::stop(const std::string& why) {
  if (stopping_) return;
  stopping_ = true;
  logLine("stopping: " + why);
  asio::error_code ec;
  gameAcceptor_.close(ec);
  lookupAcceptor_.close(ec);
  controlAcceptor_.close(ec);
  udp_.close(ec);
  signals_.cancel(ec);
  worldTimer_.cancel();
  idleTimer_.cancel();
  if (stdin_) stdin_->close(ec);
  // finishConn() would erase entries during this walk, so each connection is closed by hand and
  // the map is cleared afterwards. The closed flag matters because handlers may hold the
  // connection longer than the map does.
  for (auto& [id, c] : conns_) {
    c->closed = true;
    c->timer.cancel();
    c->socket.close(ec);
  }
  conns_.clear();
  io_.stop();
}

// Zero or a negative limit turns the idle exit off. Activity does not touch the timer. With a
// limit of 60 s and activity at second 50, it fires at 60, finds 10 s of idleness and waits again
// until 110.
void Server::armIdleTimer() {
  if (options_.idleExitSeconds <= 0) return;
  auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(options_.idleExitSeconds));
  idleTimer_.expires_at(lastActivity_ + limit);
  idleTimer_.async_wait([this, limit](const asio::error_code& ec) {
    if (ec || stopping_) return;
    if (std::chrono::steady_clock::now() - lastActivity_ >= limit) return stop("idle limit reached");
    armIdleTimer();
  });
}

// Runs one command per line from standard input. The end of input stops the service, so a last
// line without a newline is not carried out.
void Server::readStdin() {
  asio::async_read_until(*stdin_, stdinBuffer_, '\n', [this](const asio::error_code& ec, size_t n) {
    if (stopping_) return;
    if (ec) return stop("end of standard input");
    touch();
    std::string line(asio::buffers_begin(stdinBuffer_.data()), asio::buffers_begin(stdinBuffer_.data()) + static_cast<std::ptrdiff_t>(n));
    // The read may have fetched the start of later lines, so only the n bytes up to and including
    // the newline are taken off.
    stdinBuffer_.consume(n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) logLine("stdin command: " + line.substr(0, line.find(' ')) + " -> " + command(line));
    if (!stopping_) readStdin();
  });
}

// Carries out, in order, the actions world_ has queued. Callers run it after handing world_ an
// event, or the answers would wait for the next event. The world timer is set last, because both
// the event and the actions may have moved the deadline.
void Server::apply() {
  // Carrying out an action can make more (a client dropped for a full queue is a loss).
  for (auto actions = world_.takeActions(); !actions.empty(); actions = world_.takeActions()) {
    for (Action& a : actions) {
      // Looked up anew for each action, as an earlier one may have closed and erased the
      // connection. TCP and close actions for a vanished connection are dropped.
      auto it = conns_.find(a.conn);
      switch (a.kind) {
        case Action::SendTcp:
          if (it != conns_.end()) enqueue(it->second, std::move(a.bytes));
          break;
        case Action::SendUdp:
          sendUdp(a.endpoint, a.bytes);
          break;
        case Action::Close:
        case Action::Abort:
          // Close lets queued output drain first, Abort discards it.
          if (it != conns_.end()) finishConn(it->second, a.kind == Action::Abort);
          break;
      }
    }
  }
  armWorldTimer();
}

// Keeps one timer on the earliest deadline of world_. When it fires, world_ is advanced to the
// present and apply() leads back here for the next deadline.
void Server::armWorldTimer() {
  if (stopping_) return;
  auto deadline = world_.nextDeadline();
  // Cancelled even when no new deadline follows, or an outdated one would still fire. The
  // cancelled handler sees an error and returns.
  worldTimer_.cancel();
  if (!deadline) return;
  auto at = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(*deadline));
  worldTimer_.expires_at(at);
  worldTimer_.async_wait([this](const asio::error_code& ec) {
    if (ec || stopping_) return;
    world_.advance(now());
    apply();
  });
}

// ---------------------------------------------------------------- [2] game connections

void Server::acceptGame() {
  // Asks for the next connection after a failure or a refusal too; a plain return is left to the
  // stopping case.
  gameAcceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      touch();
      // A client over the limit is closed before it gets an id, so world_ hears nothing of it.
      if (conns_.size() >= options_.maxClients) {
        logLine("game connection refused: " + std::to_string(options_.maxClients) + " clients already");
        asio::error_code ignored;
        socket.close(ignored);
      } else {
        auto c = std::make_shared<GameConn>(io_);
        c->id = nextConn_++;
        c->socket = std::move(socket);
        asio::error_code ignored;
        c->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        // Fault settings and the silent flag are copied at this moment. Changing silent_ later
        // leaves this connection as it is, while faults can still be changed through command().
        c->faults = defaultFaults_;
        c->silent = silent_;
        conns_[c->id] = c;
        logLine("conn " + std::to_string(c->id) + ": accepted" + (c->silent ? " (silent)" : ""));
        // A silent connection is not announced to world_, and readGame() discards its bytes, so
        // the client is connected but gets no answers to its requests.
        if (!c->silent) world_.connectionOpened(c->id, now());
        apply();
        readGame(c);
      }
    }
    acceptGame();
  });
}

// Keeps one read outstanding per connection. The handler holds a shared pointer, so socket and
// buffer outlive the removal from conns_ until it has run.
void Server::readGame(const GameConnPtr& c) {
  c->socket.async_read_some(asio::buffer(c->readBuffer), [this, c](const asio::error_code& ec, size_t n) {
    if (c->closed || stopping_) return;
    if (ec) return lose(c, ec == asio::error::eof ? "closed by the client" : ec.message());
    touch();
    if (c->silent) return readGame(c);
    std::vector<RequestFrame> frames;
    bool ok = c->reader.feed(c->readBuffer.data(), n, frames);
    // Good frames that came before a malformed header in the same read are handled first; `ok` is
    // looked at afterwards.
    for (const RequestFrame& f : frames) {
      if (options_.verbose)
        logLine("conn " + std::to_string(c->id) + ": <- request type " + std::to_string(f.type) + " session " +
                std::to_string(f.sessionId) + " payload " + std::to_string(f.payload.size()) + " bytes");
      world_.frameReceived(c->id, f, now());
      // Applied after each frame, so its answers are queued before the next frame is handled and
      // an abort takes effect at once.
      apply();
      // The rest of this read is dropped once a frame has led to the connection being closed.
      if (c->closed) return;
    }
    if (!ok) {
      logLine("conn " + std::to_string(c->id) + ": malformed stream (" + c->reader.error() + "), client dropped");
      // world_ learns of the rejection before the socket goes, and apply() then carries out what
      // the rejection has set off.
      world_.connectionRejected(c->id, now());
      finishConn(c, true);
      apply();
      return;
    }
    readGame(c);
  });
}

// Common end for failed reads and writes. finishConn() sets the closed flag, at which the other
// pending handler returns, so a connection that fails both ways is reported once. By the time
// apply() runs, actions aimed at this connection find no entry.
void Server::lose(const GameConnPtr& c, const std::string& why) {
  logLine("conn " + std::to_string(c->id) + ": lost (" + why + ")");
  world_.connectionLost(c->id, now());
  finishConn(c, true);
  apply();
}

// Closes at once on abort or when no output is waiting. Otherwise it just marks the connection,
// and pump() calls again when the queue is empty. It does not inform world_; where the connection
// was lost or rejected, the caller has done so.
void Server::finishConn(const GameConnPtr& conn, bool abort) {
  GameConnPtr c = conn;  // `conn` may be the map's own pointer, erased below
  if (c->closed) return;
  if (!abort && (c->writing || !c->queue.empty())) {
    c->closeAfterFlush = true;
    return;
  }
  c->closed = true;
  c->timer.cancel();
  asio::error_code ec;
  if (abort) {
    // A linger time of zero makes close() reset the connection and throw away unsent data.
    c->socket.set_option(asio::socket_base::linger(true, 0), ec);
  } else {
    // An orderly shutdown lets the client read what was sent and then see the end of the stream.
    c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  }
  c->socket.close(ec);
  conns_.erase(c->id);
}

// Takes the first connection of the user. Null means that the user has none or that its id is no
// longer in conns_.
Server::GameConnPtr Server::connOf(const std::string& user) {
  auto ids = world_.connectionsOf(user);
  if (ids.empty()) return nullptr;
  auto it = conns_.find(ids.front());
  return it == conns_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- [3] writes and faults

void Server::enqueue(const GameConnPtr& c, Bytes bytes) {
  // Once a close is pending nothing more may be added, or the flush it waits for could be put off
  // again and again.
  if (c->closed || c->closeAfterFlush) return;
  // Bounds the memory held for a client that does not read. The sum includes the piece being
  // written, which is taken off on completion.
  if (c->queuedBytes + bytes.size() > kMaxQueuedBytesPerClient) {
    logLine("conn " + std::to_string(c->id) + ": output queue over " + std::to_string(kMaxQueuedBytesPerClient) +
            " bytes, client dropped");
    world_.connectionLost(c->id, now());
    finishConn(c, true);
    // No apply() here: when apply() itself is the caller, its outer loop collects the actions this
    // loss has made.
    return;
  }
  if (options_.verbose && !bytes.empty())
    logLine("conn " + std::to_string(c->id) + ": -> kind " + std::to_string(bytes[0]) + " type " +
            std::to_string(bytes.size() > 1 ? bytes[1] : 0) + ", " + std::to_string(bytes.size()) + " bytes");
  auto nowTime = std::chrono::steady_clock::now();
  auto due = nowTime + std::chrono::milliseconds(c->faults.delayMs);
  // Due times must not run backwards. If the delay is lowered from 500 ms to 0, a new frame still
  // waits for the ones queued before it.
  if (due < c->lastDue) due = c->lastDue;
  c->queuedBytes += bytes.size();
  // Splits one frame into pieces with a gap between them. 10 bytes with a split of 4 and a gap of
  // 20 ms become pieces of 4, 4 and 2 bytes, due 0, 20 and 40 ms after the first.
  if (c->faults.splitBytes > 0 && bytes.size() > c->faults.splitBytes) {
    for (size_t pos = 0; pos < bytes.size(); pos += c->faults.splitBytes) {
      size_t end = std::min(bytes.size(), pos + c->faults.splitBytes);
      if (pos > 0) due += std::chrono::milliseconds(c->faults.splitGapMs);
      c->queue.push_back({Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(end)), due});
    }
  } else {
    c->queue.push_back({std::move(bytes), due});
  }
  // Remembers the due time of the last piece, so the next frame is not due before this one is
  // complete.
  c->lastDue = due;
  pump(c);
}

// Sends the queue one piece at a time. A call during a running write returns at once, since the
// completion handler pumps again; overlapping writes could mix their bytes on the stream.
void Server::pump(const GameConnPtr& c) {
  if (c->closed || c->writing) return;
  if (c->queue.empty()) {
    // The close that finishConn() put off is made up for here, now that nothing is left to send.
    if (c->closeAfterFlush) {
      c->closeAfterFlush = false;
      finishConn(c, false);
    }
    return;
  }
  if (c->queue.front().due > std::chrono::steady_clock::now()) {
    // Setting the expiry cancels an earlier wait, so repeated calls leave a single one pending.
    // Cancelled waits report an error and do nothing.
    c->timer.expires_at(c->queue.front().due);
    c->timer.async_wait([this, c](const asio::error_code& ec) {
      if (!ec) pump(c);
    });
    return;
  }
  c->writing = true;
  // The write reads straight from the front piece, so that piece may leave the queue only in the
  // completion handler.
  asio::async_write(c->socket, asio::buffer(c->queue.front().bytes), [this, c](const asio::error_code& ec, size_t) {
    c->writing = false;
    // The connection may have been closed while the write was under way; it must not be reported
    // as lost a second time.
    if (c->closed || stopping_) return;
    if (ec) return lose(c, "write failed: " + ec.message());
    c->queuedBytes -= c->queue.front().bytes.size();
    c->queue.pop_front();
    pump(c);
  });
}

// ---------------------------------------------------------------- [4] UDP

void Server::receiveUdp() {
  // udpBuffer_ and udpFrom_ are shared by all receives, so the next one starts after this datagram
  // has been handled. A receive error does not end the chain.
  udp_.async_receive_from(asio::buffer(udpBuffer_), udpFrom_, [this](const asio::error_code& ec, size_t n) {
    if (stopping_) return;
    if (!ec) {
      touch();
      if (n > kMaxDatagram) {
        logLine("udp: datagram of " + std::to_string(n) + " bytes ignored (over " + std::to_string(kMaxDatagram) + ")");
      } else {
        UdpEndpoint from;
        // Host byte order, the form from which sendUdp() builds the address again. The socket is
        // opened for IPv4, so to_v4() fits each sender.
        from.address = udpFrom_.address().to_v4().to_uint();
        from.port = udpFrom_.port();
        world_.datagramReceived(from, udpBuffer_.data(), n, now());
        apply();
      }
    }
    receiveUdp();
  });
}

// Sends immediately, past the queue, so the delay and split faults do not affect datagrams. A
// failed send is logged and the datagram is lost.
void Server::sendUdp(const UdpEndpoint& to, const Bytes& bytes) {
  asio::ip::udp::endpoint endpoint(asio::ip::address_v4(to.address), to.port);
  asio::error_code ec;
  udp_.send_to(asio::buffer(bytes), endpoint, 0, ec);
  if (ec) logLine("udp: send to port " + std::to_string(to.port) + " failed: " + ec.message());
}

// ---------------------------------------------------------------- [5] host lookup

void Server::acceptLookup() {
  // Serves one GET request per connection with the address of the game server as JSON, then
  // closes. Faults set by the lookup command change the answer.
  lookupAcceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      touch();
      // State of one request, kept alive by the shared pointers in its pending handlers. The
      // socket must stay declared before the timer, which takes its executor from the member.
      struct LookupConn {
        explicit LookupConn(asio::ip::tcp::socket s) : socket(std::move(s)), timer(socket.get_executor()), buffer(kMaxLookupRequest) {}
        asio::ip::tcp::socket socket;
        asio::steady_timer timer;
        asio::streambuf buffer;
        std::string out1, out2;
      };
      auto c = std::make_shared<LookupConn>(std::move(socket));
      c->timer.expires_after(kLookupReadTimeout);
      // Closing the socket makes the pending read or write fail. The timer runs on until the
      // answer has been written, so it also ends a client that does not take its answer.
      c->timer.async_wait([c](const asio::error_code& e) {
        if (!e) {
          asio::error_code ignored;
          c->socket.close(ignored);
        }
      });
      asio::async_read_until(c->socket, c->buffer, "\r\n\r\n", [this, c](const asio::error_code& e, size_t n) {
        if (stopping_) return;
        // The answer is stored in the connection because async_write() does not copy it and this
        // function returns before the write is done.
        auto finish = [c](int code, const std::string& reason, const std::string& body) {
          c->out1 = "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
          asio::async_write(c->socket, asio::buffer(c->out1), [c](const asio::error_code&, size_t) {
            asio::error_code ignored;
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            c->socket.close(ignored);
            c->timer.cancel();
          });
        };
        if (e) {
          logLine("lookup: request not read (" + e.message() + ")");
          // The buffer holds at most kMaxLookupRequest bytes. not_found means it filled up without
          // the blank line that ends a header; this client still gets an answer.
          if (e == asio::error::not_found) return finish(431, "Request Header Fields Too Large", "{}");
          asio::error_code ignored;
          c->socket.close(ignored);
          c->timer.cancel();
          return;
        }
        touch();
        std::string head(asio::buffers_begin(c->buffer.data()), asio::buffers_begin(c->buffer.data()) + static_cast<std::ptrdiff_t>(n));
        std::string requestLine = head.substr(0, head.find("\r\n"));
        // Asks for four words so that a surplus word shows up. With a limit of 3 the last word
        // would swallow it, and "GET /lookup HTTP/1.1 x" would pass as three.
        auto parts = words(requestLine, 4);
        if (parts.size() != 3 || parts[2].rfind("HTTP/1.", 0) != 0) {
          logLine("lookup: malformed request line refused");
          return finish(400, "Bad Request", "{}");
        }
        if (parts[0] != "GET") return finish(405, "Method Not Allowed", "{}");
        std::string target = parts[1];
        std::string path = target.substr(0, target.find('?'));
        std::string query = target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
        if (path != "/lookup") {
          logLine("lookup: unknown path refused");
          return finish(404, "Not Found", "{}");
        }
        std::string api;
        bool haveApi = false;
        std::stringstream pairs(query);
        std::string pair;
        while (std::getline(pairs, pair, '&')) {
          std::string key = pair.substr(0, pair.find('='));
          std::string value = pair.find('=') == std::string::npos ? "" : pair.substr(pair.find('=') + 1);
          // Other parameters are ignored, and if api is repeated the last value counts.
          if (key == "api") {
            api = percentDecode(value);
            haveApi = true;
          }
        }
        // A missing key and a wrong key get the same answer.
        if (!haveApi || api != options_.world.apiKey) {
          logLine("lookup: refused, unknown API key");
          return finish(404, "Not Found", "{}");
        }
        std::string address = lookupAddress_.empty() ? options_.address : lookupAddress_;
        switch (lookupMode_) {
          case LookupMode::Refuse:
            logLine("lookup: refused (fault)");
            return finish(404, "Not Found", "{}");
          case LookupMode::WrongMember:
            logLine("lookup: answered with a wrong first member (fault)");
            return finish(200, "OK", JsonOut().str("host", address).str("address", address).text());
          case LookupMode::Chunked: {
            logLine("lookup: answered in two chunks (fault)");
            std::string body = JsonOut().str("address", address).text();
            // Cuts inside the member name: {"addr goes first and ess" with the value follows. A
            // client must join the chunks before it parses them.
            std::string first = body.substr(0, 6), second = body.substr(6);
            auto hex = [](size_t v) {
              // HTTP chunk sizes are written in hexadecimal.
              char b[16];
              std::snprintf(b, sizeof b, "%zx", v);
              return std::string(b);
            };
            c->out1 = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                      hex(first.size()) + "\r\n" + first + "\r\n";
            // The chunk of size 0 at the end closes the body.
            c->out2 = hex(second.size()) + "\r\n" + second + "\r\n0\r\n\r\n";
            // Copied now, so a later command does not change the gap of an answer already begun.
            int gap = lookupGapMs_;
            asio::async_write(c->socket, asio::buffer(c->out1), [c, gap](const asio::error_code& we, size_t) {
              if (we) return;
              // Reusing the timer cancels the read timeout, whose handler then sees an error and
              // leaves the socket open for the second chunk.
              c->timer.expires_after(std::chrono::milliseconds(gap));
              c->timer.async_wait([c](const asio::error_code&) {
                asio::async_write(c->socket, asio::buffer(c->out2), [c](const asio::error_code&, size_t) {
                  asio::error_code ignored;
                  c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
                  c->socket.close(ignored);
                });
              });
            });
            return;
          }
          case LookupMode::Normal:
            break;
        }
        logLine("lookup: answered " + address);
        finish(200, "OK", JsonOut().str("address", address).text());
      });
    }
    acceptLookup();
  });
}

// ---------------------------------------------------------------- [6] control channel

struct Server::ControlConn {
  // One byte above the limit, so a line of exactly kMaxControlLine characters still fits with its
  // newline.
  explicit ControlConn(asio::ip::tcp::socket s) : socket(std::move(s)), buffer(kMaxControlLine + 1) {}
  asio::ip::tcp::socket socket;
  asio::streambuf buffer;
  // Has to live until the write completes, hence a member and not a local.
  std::string reply;
};

void Server::acceptControl() {
  // Connections over the limit are closed without a reply, and accepting goes on.
  controlAcceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      touch();
      if (controlOpen_ >= kMaxControlConnections) {
        logLine("control: connection refused, " + std::to_string(kMaxControlConnections) + " already open");
        asio::error_code ignored;
        socket.close(ignored);
      } else {
        // Counted here and given back by `end` in readControl().
        ++controlOpen_;
        readControl(std::make_shared<ControlConn>(std::move(socket)));
      }
    }
    acceptControl();
  });
}

// Reads a line, answers it, and reads on only after the reply has been written, so replies keep
// the order of the commands and one reply buffer is enough.
void Server::readControl(const std::shared_ptr<ControlConn>& c) {
  // Runs once on each way out other than a stop of the service. A path that skipped it would use
  // up a slot for good.
  auto end = [this, c] {
    asio::error_code ignored;
    c->socket.close(ignored);
    --controlOpen_;
  };
  asio::async_read_until(c->socket, c->buffer, '\n', [this, c, end](const asio::error_code& e, size_t n) {
    if (stopping_) return;
    if (e) {
      if (e == asio::error::not_found) logLine("control: line over the limit, connection closed");
      return end();
    }
    touch();
    std::string line(asio::buffers_begin(c->buffer.data()), asio::buffers_begin(c->buffer.data()) + static_cast<std::ptrdiff_t>(n));
    // Bytes after the newline stay in the buffer and serve the next read, so a client may send
    // several commands at once.
    c->buffer.consume(n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // command() merely answers "ok" to this verb. Stopping waits until the reply is written, since
    // stop() ends the event loop and the client would get no answer.
    bool stopAfter = line == "stop";
    c->reply = command(line) + "\n";
    asio::async_write(c->socket, asio::buffer(c->reply), [this, c, end, stopAfter](const asio::error_code& we, size_t) {
      // Tested before the write error, so the service stops even if the client has gone without
      // reading the reply.
      if (stopAfter) return stop("control command");
      if (stopping_) return;
      if (we) return end();
      readControl(c);
    });
  });
}

// Carries out one command line and returns one reply, starting with "ok" or "error"; the caller
// adds the newline. `rest` keeps the text after the verb whole, for commands whose last argument
// may hold blanks, and `args` is the same text cut into words.
std::string Server::command(const std::string& line) {
  auto w = words(line, 2);
  if (w.empty()) return "error empty command";
  const std::string& verb = w[0];
  std::string rest = w.size() > 1 ? w[1] : "";
  auto args = words(rest, 16);
  // "*" reaches the connections in conns_, whether authenticated or not; a name reaches all of
  // that user's. `fn` must not close a connection, as that would erase from the map being walked.
  auto forWho = [&](const std::string& who, const std::function<void(GameConn&)>& fn) {
    if (who == "*") {
      for (auto& [id, c] : conns_) fn(*c);
    } else {
      for (ConnId id : world_.connectionsOf(who)) {
        auto it = conns_.find(id);
        if (it != conns_.end()) fn(*it->second);
      }
    }
  };
  // For commands that address a single connection, so "*" is refused.
  auto needUser = [&](const std::string& user) -> GameConnPtr {
    if (user.empty() || user == "*") return nullptr;
    return connOf(user);
  };
  long long number = 0;

  if (verb == "ping") return "ok";
  if (verb == "status") return args.size() == 1 ? "ok " + world_.status(args[0]) : "error usage: status <user>";
  if (verb == "users") return "ok" + std::string(world_.users().empty() ? "" : " ") + world_.users();
  if (verb == "rooms") return "ok" + std::string(world_.rooms().empty() ? "" : " ") + world_.rooms();
  if (verb == "stop") return "ok";
  // Returns faults and lookup mode to normal for present and future connections. One accepted as
  // silent stays silent, since that flag is its own.
  if (verb == "reset") {
    defaultFaults_ = Faults{};
    for (auto& [id, c] : conns_) c->faults = Faults{};
    world_.setAnswerKeepAlives("*", true);
    silent_ = false;
    lookupMode_ = LookupMode::Normal;
    lookupAddress_.clear();
    return "ok";
  }
  if (verb == "drop") {
    if (args.size() != 1) return "error usage: drop <who>";
    // Collected first, because finishConn() erases from conns_ and would upset a walk over it.
    std::vector<GameConnPtr> targets;
    for (ConnId id : world_.connectionsOf(args[0])) {
      auto it = conns_.find(id);
      if (it != conns_.end()) targets.push_back(it->second);
    }
    // Connections that have not authenticated have no user name to be found by, so "*" adds them
    // from the map.
    if (args[0] == "*")
      for (auto& [id, c] : conns_)
        if (!world_.authenticated(id)) targets.push_back(c);
    for (auto& c : targets) {
      logLine("conn " + std::to_string(c->id) + ": dropped (fault)");
      world_.connectionLost(c->id, now());
      finishConn(c, true);
    }
    // Applied after the whole round, when all of these losses are known to world_.
    apply();
    return "ok " + std::to_string(targets.size());
  }
  if (verb == "keepalive") {
    if (args.empty() || args.size() > 2 || (args[0] != "answer" && args[0] != "ignore"))
      return "error usage: keepalive answer|ignore [<who>]";
    world_.setAnswerKeepAlives(args.size() == 2 ? args[1] : "*", args[0] == "answer");
    return "ok";
  }
  if (verb == "delay") {
    if (args.empty() || args.size() > 2 || !parseInt(args[0], 0, 600000, number)) return "error usage: delay <ms> [<who>]";
    std::string who = args.size() == 2 ? args[1] : "*";
    int ms = static_cast<int>(number);
    // "*" also changes the defaults, so clients that connect later get the same delay. A name
    // changes present connections only. Pieces already queued keep their due times.
    if (who == "*") defaultFaults_.delayMs = ms;
    forWho(who, [ms](GameConn& c) { c.faults.delayMs = ms; });
    return "ok";
  }
  if (verb == "split") {
    long long gap = 0;
    // A size of 0 turns splitting off, as enqueue() splits only for a positive size.
    if (args.size() < 2 || args.size() > 3 || !parseInt(args[0], 0, 1 << 20, number) || !parseInt(args[1], 0, 60000, gap))
      return "error usage: split <bytes> <gap-ms> [<who>]";
    std::string who = args.size() == 3 ? args[2] : "*";
    size_t bytes = static_cast<size_t>(number);
    int gapMs = static_cast<int>(gap);
    if (who == "*") {
      defaultFaults_.splitBytes = bytes;
      defaultFaults_.splitGapMs = gapMs;
    }
    forWho(who, [bytes, gapMs](GameConn& c) {
      c.faults.splitBytes = bytes;
      c.faults.splitGapMs = gapMs;
    });
    return "ok";
  }
  if (verb == "send-raw" || verb == "send-malformed" || verb == "send-oversized") {
    // Splits into two words at most, so the hex text may hold blanks, as in "send-raw bob 01 02
    // ff".
    auto parts = words(rest, 2);
    if (parts.empty()) return "error usage: " + verb + " <user> ...";
    GameConnPtr c = needUser(parts[0]);
    if (!c) return "error no live connection for " + parts[0];
    Bytes bytes;
    if (verb == "send-raw") {
      if (parts.size() != 2 || !parseHex(parts[1], bytes)) return "error usage: send-raw <user> <hex>";
    } else if (verb == "send-malformed") {
      bytes.assign(16, 0);
      // 7 is none of the frame kinds 0, 1 and 2.
      bytes[0] = 7;
    } else {
      // The frame is a header alone: it announces 2147483647 bytes of payload, unless another
      // length is given, and none follow.
      long long length = 0x7fffffff;
      if (parts.size() == 2 && !parseInt(parts[1], 0, 0xffffffffLL, length)) return "error usage: send-oversized <user> [<length>]";
      bytes.assign(kResponseHeaderSize, 0);
      bytes[0] = kKindResponse;
      bytes[1] = Req::GetLiveRoomInfo;
      bytes[4] = kPayloadJson;
      putBe32(&bytes[5], static_cast<uint32_t>(length));
    }
    logLine("conn " + std::to_string(c->id) + ": " + verb + " (fault)");
    // Takes the ordinary queue, so the bytes come after earlier output and are subject to delay
    // and split.
    enqueue(c, std::move(bytes));
    return "ok";
  }
  if (verb == "notify" || verb == "notify-raw" || verb == "notify-udp") {
    auto parts = words(rest, 3);
    if (parts.size() < 2 || !parseInt(parts[1], 0, 255, number)) return "error usage: " + verb + " <user> <type> <payload>";
    std::string payload = parts.size() == 3 ? parts[2] : "";
    Bytes frame;
    if (verb == "notify") {
      // The payload is sent as typed and marked as JSON without being parsed, so broken JSON can
      // be sent on purpose.
      frame = buildNotification(static_cast<uint8_t>(number), payload);
    } else {
      Bytes raw;
      if (!parseHex(payload.empty() ? "-" : payload, raw)) return "error payload is not hex";
      frame = buildNotification(static_cast<uint8_t>(number), raw, kPayloadRaw);
    }
    // Decided before a TCP connection is looked for, since a datagram needs only the user's known
    // UDP address.
    if (verb == "notify-udp") {
      auto udp = world_.udpOf(parts[0]);
      if (!udp) return "error no UDP address for " + parts[0];
      // The limit includes the 8-byte header, which leaves 2040 bytes of payload.
      if (frame.size() > kMaxDatagram) return "error datagram over " + std::to_string(kMaxDatagram) + " bytes";
      sendUdp(*udp, frame);
      return "ok";
    }
    GameConnPtr c = needUser(parts[0]);
    if (!c) return "error no live connection for " + parts[0];
    enqueue(c, std::move(frame));
    return "ok";
  }
  if (verb == "lookup") {
    if (args.empty()) return "error usage: lookup normal|refuse|wrong-member|chunked [<gap-ms>]|address <ip>";
    if (args[0] == "normal") lookupMode_ = LookupMode::Normal;
    else if (args[0] == "refuse") lookupMode_ = LookupMode::Refuse;
    else if (args[0] == "wrong-member") lookupMode_ = LookupMode::WrongMember;
    else if (args[0] == "chunked") {
      lookupMode_ = LookupMode::Chunked;
      // Without a gap argument the last one set stays in force.
      if (args.size() == 2) {
        if (!parseInt(args[1], 0, 60000, number)) return "error usage: lookup chunked [<gap-ms>]";
        lookupGapMs_ = static_cast<int>(number);
      }
    } else if (args[0] == "address") {
      if (args.size() != 2) return "error usage: lookup address <ip>";
      // Held to the same rule as the bind address, and a refused address leaves the old one in
      // place. Changing the mode does not clear it; reset does.
      std::string bad = checkLoopback(args[1]);
      if (!bad.empty()) return "error " + bad;
      lookupAddress_ = args[1];
    } else {
      return "error unknown lookup mode";
    }
    return "ok";
  }
  if (verb == "silent") {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return "error usage: silent on|off";
    // Read when a connection is accepted, so it affects new connections and leaves open ones
    // alone.
    silent_ = args[0] == "on";
    return "ok";
  }
  return "error unknown command " + verb;
}

}  // namespace cloudsvc
