/*
 * Lets a benchmark run the process-wide Cloud client with neither a service nor a timer.
 * Connected::start installs the two seams, plays the service's successful login answer into the
 * pair and steps updates until the client reports itself connected. From then on the benchmark
 * writes encoded frames to the peer end and calls update itself.
 */
#pragma once
// A client for benchmarks: updates driven by hand, and a connector whose server is one end of a
// socket pair, so an update's read is a real system call on a real descriptor.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"

namespace Cloud::detail {
struct ClientAccess {
  static int socketStatus(Client* c) { return c->socketStatus.load(std::memory_order_acquire); }
  // The client keeps ownership, so the pointer is good only while it holds this socket.
  static Utility::Socket* tcp(Client* c) { return c->tcpSocket.get(); }
};
}  // namespace Cloud::detail

namespace mpbench {

using Bytes = std::vector<unsigned char>;

// Most significant byte first: 4104 is appended as 0, 0, 16, 8.
inline void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
inline Bytes notification(int type, const std::string& payload) {
  Bytes out{2, std::uint8_t(type), 0, 2};
  put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
// The result byte makes this header nine bytes, one more than a notification's, so the payload
// starts at index 9 instead of 8.
inline Bytes response(int type, int result, const std::string& payload) {
  Bytes out{1, std::uint8_t(type), std::uint8_t(result), 0, 2};
  put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
// A chat notification of the online game, about `size` bytes in all.
inline Bytes chatNotification(std::size_t size) {
  std::string head = R"({"chat":")";
  std::string tail = R"(","sender":"player-2","locid":7,"isLocationLobby":false})";
  // The fixed text takes 65 bytes and the header 8, so size 100 gets 27 fill characters. At 73 or
  // less the test keeps the unsigned subtraction from wrapping and leaves one.
  std::size_t fill = size > 8 + head.size() + tail.size() ? size - 8 - head.size() - tail.size() : 1;
  return notification(9, head + std::string(fill, 'm') + tail);
}

class HandTicker final : public Cloud::detail::Ticker {
 public:
  void startUpdate(std::function<void(float)> tick) override { update = std::move(tick); }
  void stopUpdate() override { update = nullptr; }
  void startKeepAlive(float, std::function<void(float)>) override {}
  void stopKeepAlive() override {}
  std::function<void(float)> update;
};

class PairConnector final : public Cloud::detail::Connector {
 public:
  int dial(const sockaddr_in&) override {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    // Stored before the client's end is returned, so start() finds it once the connection is made.
    // Connected closes this end.
    peer.store(fds[1]);
    return fds[0];
  }
  std::atomic<int> peer{-1};
};

inline void writeAll(int fd, const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += std::size_t(n);
  }
}

inline void drain(int fd) {
  unsigned char buffer[65536];
  while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
}

// A connected client (over a socket pair) and the server's end of it.
struct Connected {
  Cloud::Client* client = nullptr;
  HandTicker* ticker = nullptr;
  int peer = -1;

  bool start() {
    auto t = std::make_unique<HandTicker>();
    auto c = std::make_unique<PairConnector>();
    // Raw pointers are taken before the moves below empty the unique_ptrs.
    ticker = t.get();
    PairConnector* pairs = c.get();
    Cloud::detail::Seams seams;
    seams.ticker = std::move(t);
    seams.connector = std::move(c);
    Cloud::detail::initializeWith("bench-key", "bench-secret", "127.0.0.1", std::move(seams));
    client = Cloud::Client::getInstance();
    client->connect("bench");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Cloud::detail::ClientAccess::socketStatus(client) == Cloud::socket_connecting) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    peer = pairs->peer.load();
    if (peer < 0) return false;
    writeAll(peer, response(1, 0, R"({"sessionid":"1"})"));
    // The answer may take more than one update to be read and handled; ten is the limit.
    for (int i = 0; i < 10 && client->getState() != Cloud::ConnectionState::connected; ++i) client->update(1.0f / 60);
    // Discards what the client sent while logging in.
    drain(peer);
    return client->getState() == Cloud::ConnectionState::connected;
  }

  ~Connected() {
    // The client goes first, so it does not see its connection closed by the peer.
    Cloud::Client::terminate();
    if (peer >= 0) ::close(peer);
  }
};

}  // namespace mpbench
