#pragma once
// What the client tests stand on: a hand-stepped ticker in place of the engine's scheduler, a
// connector whose "server" is one end of a socket pair the test writes frames to and reads
// requests from, recording listeners, and a fixture with the verbs of a connection's life.
// The connect thread is real; the test waits on the client's socket status with a bounded
// time-out.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <poll.h>
#include <fcntl.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud::detail {

// The test's window on the client's private state.
struct ClientAccess {
  static int socketStatus(Client* c) { return c->socketStatus.load(std::memory_order_acquire); }
  static bool hasPendingBytes(Client* c) { return c->hasPendingBytes; }
  static int pendingSize(Client* c) { return c->pendingSize; }
  static std::size_t pendingBufferSize(Client* c) { return c->pendingBytes.size(); }
  static bool hasTcpSocket(Client* c) { return c->tcpSocket != nullptr; }
  static Utility::Socket* tcpSocket(Client* c) { return c->tcpSocket.get(); }
  static bool hasUdpSocket(Client* c) { return c->udpSocket != nullptr; }
  static Utility::UdpSocket* udpSocket(Client* c) { return c->udpSocket.get(); }
  static std::string host(Client* c) { return c->host; }
  static std::string geo(Client* c) { return c->geo; }
  static std::string userName(Client* c) { return c->userName; }
  static std::string apiKey(Client* c) { return c->apiKey; }
  static bool lookupFailed(Client* c) { return c->lookupFailed; }
  static int unansweredKeepAlives(Client* c) { return c->unansweredKeepAlives; }
  static void setUnansweredKeepAlives(Client* c, int n) { c->unansweredKeepAlives = std::uint8_t(n); }
  static bool idle(Client* c) { return c->idleSinceLastTick; }
  static bool keepAliveScheduled(Client* c) { return c->keepAliveScheduled; }
};

}  // namespace Cloud::detail

namespace mptest {

using Access = Cloud::detail::ClientAccess;
using Bytes = std::vector<unsigned char>;

inline std::string hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline void put32(Bytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Server frames, written byte by byte here so the tests do not lean on the client's framing.
inline Bytes response(int requestType, int result, const std::string& payload, int payloadType = 2) {
  Bytes out{1, std::uint8_t(requestType), std::uint8_t(result), 0, std::uint8_t(payloadType)};
  put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline Bytes notification(int updateType, const Bytes& payload, int payloadType = 2) {
  Bytes out{2, std::uint8_t(updateType), 0, std::uint8_t(payloadType)};
  put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline Bytes notification(int updateType, const std::string& json) { return notification(updateType, text(json)); }

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A request frame as the server reads it.
struct Request {
  int kind = -1;
  int type = -1;
  std::uint32_t session = 0;
  std::uint32_t requestId = 0;
  int transport = -1;
  int payloadType = -1;
  std::string payload;
  Bytes raw;
};

// Splits a byte stream of request frames; leaves an incomplete tail in `stream`.
inline std::vector<Request> takeRequests(Bytes& stream) {
  std::vector<Request> out;
  std::size_t pos = 0;
  while (stream.size() - pos >= 16) {
    const unsigned char* h = stream.data() + pos;
    std::uint32_t n = (std::uint32_t(h[12]) << 24) | (std::uint32_t(h[13]) << 16) | (std::uint32_t(h[14]) << 8) | h[15];
    if (stream.size() - pos < 16 + std::size_t(n)) break;
    Request r;
    r.kind = h[0];
    r.type = h[1];
    r.session = (std::uint32_t(h[2]) << 24) | (std::uint32_t(h[3]) << 16) | (std::uint32_t(h[4]) << 8) | h[5];
    r.requestId = (std::uint32_t(h[6]) << 24) | (std::uint32_t(h[7]) << 16) | (std::uint32_t(h[8]) << 8) | h[9];
    r.transport = h[10];
    r.payloadType = h[11];
    r.payload.assign(reinterpret_cast<const char*>(h) + 16, n);
    r.raw.assign(h, h + 16 + n);
    out.push_back(std::move(r));
    pos += 16 + n;
  }
  stream.erase(stream.begin(), stream.begin() + std::ptrdiff_t(pos));
  return out;
}

// The server's end of one connection.
class Peer {
 public:
  explicit Peer(int fd) : fd_(fd) {}
  ~Peer() { close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void send(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      ASSERT_GT(n, 0) << "peer send failed";
      sent += std::size_t(n);
    }
  }

  // Requests that have arrived; waits up to `timeout` for at least `atLeast` of them.
  std::vector<Request> requests(std::size_t atLeast = 0, double timeout = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    std::vector<Request> out;
    for (;;) {
      readAvailable(atLeast > out.size() ? 50 : 0);
      auto got = takeRequests(stream_);
      out.insert(out.end(), got.begin(), got.end());
      if (out.size() >= atLeast || std::chrono::steady_clock::now() > deadline) return out;
    }
  }

  // True when the client closed its end (read returns 0).
  bool closedByClient(double timeout = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
      if (readAvailable(50) == 0 && eof_) return true;
    }
    return eof_;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

 private:
  // Reads what is there (waiting up to waitMs for the first byte); returns the bytes read.
  std::size_t readAvailable(int waitMs) {
    if (fd_ < 0) return 0;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return 0;
    unsigned char buffer[65536];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) eof_ = true;
    if (n <= 0) return 0;
    stream_.insert(stream_.end(), buffer, buffer + n);
    return std::size_t(n);
  }

  int fd_;
  Bytes stream_;
  bool eof_ = false;
};

// The engine scheduler's timing, by hand: updates each frame, then the keep-alive timer, which
// starts counting with the frame after the one in which it was started (as the engine's does)
// and fires when its interval has passed.
class ManualTicker final : public Cloud::detail::Ticker {
 public:
  void startUpdate(std::function<void(float)> tick) override { update_ = std::move(tick); }
  void stopUpdate() override { update_ = nullptr; }
  void startKeepAlive(float interval, std::function<void(float)> tick) override {
    keepAlive_ = std::move(tick);
    interval_ = interval;
    elapsed_ = 0.0;
    ++keepAliveStarts;
  }
  void stopKeepAlive() override { keepAlive_ = nullptr; }

  void frame(float dt) {
    time += dt;
    auto update = update_;
    auto keepAlive = keepAlive_;
    std::uint64_t started = keepAliveStarts;
    if (update) update(dt);
    // A timer (re)started by this frame's update waits for the next frame.
    if (keepAlive && keepAlive_ && keepAliveStarts == started) {
      elapsed_ += dt;
      if (elapsed_ + 1e-6 >= interval_) {
        elapsed_ -= interval_;
        ++keepAliveTicks;
        keepAlive(float(interval_));
      }
    }
  }
  bool keepAliveRunning() const { return bool(keepAlive_); }
  bool updateRunning() const { return bool(update_); }

  double time = 0.0;
  int keepAliveTicks = 0;
  std::uint64_t keepAliveStarts = 0;

 private:
  std::function<void(float)> update_;
  std::function<void(float)> keepAlive_;
  double interval_ = 0.0;
  double elapsed_ = 0.0;
};

// Each dial makes a socket pair: the client gets one end, the test the other (as a Peer).
class PairConnector final : public Cloud::detail::Connector {
 public:
  bool startThread(void* (*entry)(void*), void* argument) override {
    if (!threadsAllowed.load()) return false;
    return Connector::startThread(entry, argument);
  }

  int dial(const sockaddr_in& server) override {
    {
      // A held dial keeps the connect thread working until the test lets it go.
      std::unique_lock<std::mutex> lock(mutex_);
      dialing_ = true;
      gateChanged_.notify_all();
      gateChanged_.wait(lock, [this] { return !hold_; });
      dialing_ = false;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dialed.push_back(server);
    }
    if (refuse) return -1;
    if (realDial) return Connector::dial(server);
    std::lock_guard<std::mutex> lock(mutex_);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    peers_.push_back(fds[1]);
    return fds[0];
  }

  // The server end of the newest connection (taken once).
  std::unique_ptr<Peer> takePeer() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (peers_.empty()) return nullptr;
    int fd = peers_.back();
    peers_.pop_back();
    return std::make_unique<Peer>(fd);
  }

  std::size_t dialCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dialed.size();
  }

  // Holds every later dial until release(); waitDialing() waits until a thread is held there.
  void hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = true;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = false;
    gateChanged_.notify_all();
  }
  bool waitDialing(double timeout = 5.0) {
    std::unique_lock<std::mutex> lock(mutex_);
    return gateChanged_.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return dialing_; });
  }

  std::atomic<bool> threadsAllowed{true};
  // Set only while no attempt runs (the thread start orders them before the thread's reads).
  bool refuse = false;
  bool realDial = false;
  std::vector<sockaddr_in> dialed;

 private:
  std::mutex mutex_;
  std::condition_variable gateChanged_;
  bool hold_ = false;
  bool dialing_ = false;
  std::vector<int> peers_;
};

struct ConnectionRecorder : Cloud::ConnectionRequestListener {
  void onConnectDone(int result, int reason) override { events.push_back("connect " + std::to_string(result) + " " + std::to_string(reason)); }
  void onDisconnectDone(int result) override { events.push_back("disconnect " + std::to_string(result)); }
  void onInitUDPDone(int result) override { events.push_back("udp " + std::to_string(result)); }
  std::vector<std::string> events;
};

constexpr const char* kApiKey = "1f3870be274f6c49b3e31a0c6728957f1f3870be274f6c49b3e31a0c6728957f";
constexpr const char* kSecretKey = "a87ff679a2f3e71d9181a67b7542122ca87ff679a2f3e71d9181a67b7542122c";

// A client on the hand-stepped ticker and the socket-pair connector.
class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override { makeClient("127.0.0.9"); }

  void TearDown() override {
    Cloud::Client::terminate();
    Cloud::CloudSessionID = 0;
    Cloud::RECOVERY_ALLOWANCE_TIME = 0;
  }

  void makeClient(const std::string& host) {
    Cloud::CloudSessionID = 0;
    Cloud::RECOVERY_ALLOWANCE_TIME = 0;
    auto ticker = std::make_unique<ManualTicker>();
    auto connector = std::make_unique<PairConnector>();
    ticker_ = ticker.get();
    connector_ = connector.get();
    Cloud::detail::Seams seams;
    seams.ticker = std::move(ticker);
    seams.connector = std::move(connector);
    Cloud::detail::initializeWith(kApiKey, kSecretKey, host, std::move(seams));
    client = Cloud::Client::getInstance();
    client->setConnectionRequestListener(&connection);
  }

  // Waits (bounded) until the connect thread has published its outcome.
  bool waitAttempt(double timeout = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (Access::socketStatus(client) == Cloud::socket_connecting) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // One engine frame of 1/60 s (or dt).
  void frame(float dt = 1.0f / 60.0f) { ticker_->frame(dt); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // Frames until `done` holds, for real sockets whose bytes take their time (bounded wall time).
  // Each frame's time is the wall time since the previous one, as in a running game, so timers
  // measured in frame time (the authentication answer's) do not run ahead of the peer.
  bool frameUntil(const std::function<bool()>& done, double timeout = 5.0) {
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::duration<double>(timeout);
    auto last = start;
    while (!done()) {
      auto now = std::chrono::steady_clock::now();
      if (now > deadline) return false;
      frame(std::chrono::duration<float>(now - last).count());
      last = now;
      std::this_thread::yield();
    }
    return true;
  }

  // Frames of 1/60 s until `seconds` of frame time have passed.
  void advance(double seconds) {
    int n = int(seconds * 60.0 + 0.5);
    frames(n);
  }

  // connect(name) and the connect thread's outcome: the server end of the new connection.
  std::unique_ptr<Peer> startConnect(const std::string& name = "alice") {
    client->connect(name);
    EXPECT_TRUE(waitAttempt());
    return connector_->takePeer();
  }

  // A whole handshake: connect, the authentication request read, the answer sent and dispatched.
  std::unique_ptr<Peer> connectAs(const std::string& name = "alice", int sessionId = 8123) {
    auto peer = startConnect(name);
    if (!peer) return nullptr;
    auto auth = peer->requests(1);
    EXPECT_EQ(auth.size(), 1u);
    peer->send(response(1, 0, "{\"sessionid\":\"" + std::to_string(sessionId) + "\"}"));
    pump();
    return peer;
  }

  // Frames until the client has read what the peer sent (socket pairs deliver at once).
  void pump(int n = 3) { frames(n); }

  std::vector<std::string>& events() { return connection.events; }
  std::string lastEvent() { return connection.events.empty() ? "" : connection.events.back(); }

  Cloud::Client* client = nullptr;
  ManualTicker* ticker_ = nullptr;
  PairConnector* connector_ = nullptr;
  ConnectionRecorder connection;
};

}  // namespace mptest
