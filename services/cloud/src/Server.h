// The service's I/O edge: game server (TCP and UDP), HTTP host lookup, control channel, signals
// and timers, all on one Asio event loop in one thread. The rules live in World.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE 1
#endif
#include <asio.hpp>

#include "World.h"

namespace cloudsvc {

struct ServerOptions {
  std::string address = "127.0.0.1";
  uint16_t lookupPort = 0;
  uint16_t controlPort = 0;
  uint16_t gamePort = kGamePort;
  double idleExitSeconds = 300;
  bool exitOnStdinEof = false;
  size_t maxClients = 256;
  bool verbose = false;
  WorldConfig world;
};

// Returns an empty string when `address` is a dotted IPv4 address inside 127.0.0.0/8, else why not.
std::string checkLoopback(const std::string& address);

// A whole decimal number in [lo, hi] with nothing after it; false (out untouched) otherwise.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out);

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  // Binds every socket; false (with the reason) when one cannot be bound.
  bool bind(std::string* error);
  std::string readyLine() const;
  // Runs the event loop until stopped. Returns the exit code.
  int run();
  void stop(const std::string& why);

 private:
  struct Faults {
    int delayMs = 0;
    size_t splitBytes = 0;
    int splitGapMs = 0;
  };
  struct Chunk {
    Bytes bytes;
    std::chrono::steady_clock::time_point due;
  };
  struct GameConn {
    explicit GameConn(asio::io_context& io) : socket(io), timer(io) {}
    ConnId id = 0;
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::array<uint8_t, 4096> readBuffer{};
    FrameReader reader;
    std::deque<Chunk> queue;
    size_t queuedBytes = 0;
    std::chrono::steady_clock::time_point lastDue{};
    bool writing = false;
    bool closeAfterFlush = false;
    bool closed = false;
    bool silent = false;
    Faults faults;
  };
  using GameConnPtr = std::shared_ptr<GameConn>;

  double now() const;
  void touch();
  void acceptGame();
  void readGame(const GameConnPtr& c);
  void enqueue(const GameConnPtr& c, Bytes bytes);
  void pump(const GameConnPtr& c);
  void finishConn(const GameConnPtr& c, bool abort);
  void lose(const GameConnPtr& c, const std::string& why);
  void apply();
  void armWorldTimer();
  void receiveUdp();
  void sendUdp(const UdpEndpoint& to, const Bytes& bytes);
  void acceptLookup();
  struct ControlConn;
  void acceptControl();
  void readControl(const std::shared_ptr<ControlConn>& c);
  void armIdleTimer();
  void readStdin();
  std::string command(const std::string& line);
  GameConnPtr connOf(const std::string& user);

  ServerOptions options_;
  asio::io_context io_;
  World world_;
  asio::ip::address_v4 address_;
  asio::ip::tcp::acceptor gameAcceptor_;
  asio::ip::udp::socket udp_;
  asio::ip::tcp::acceptor lookupAcceptor_;
  asio::ip::tcp::acceptor controlAcceptor_;
  asio::signal_set signals_;
  asio::steady_timer worldTimer_;
  asio::steady_timer idleTimer_;
  std::optional<asio::posix::stream_descriptor> stdin_;
  asio::streambuf stdinBuffer_;
  std::array<uint8_t, 65536> udpBuffer_{};
  asio::ip::udp::endpoint udpFrom_;
  std::map<ConnId, GameConnPtr> conns_;
  ConnId nextConn_ = 1;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastActivity_;
  Faults defaultFaults_;
  bool silent_ = false;
  enum class LookupMode { Normal, Refuse, WrongMember, Chunked } lookupMode_ = LookupMode::Normal;
  int lookupGapMs_ = 100;
  std::string lookupAddress_;
  size_t controlOpen_ = 0;
  int exitCode_ = 0;
  bool stopping_ = false;
};

}  // namespace cloudsvc
