// A chat text's round trip through the stand-in service: the client sends it to the room, the
// service notifies the second player, who answers with a chat of its own, and the client's
// per-frame updates read that answer (four loopback TCP hops, two passes through the service).
// Beside it, in the same run, a raw TCP echo on loopback (two hops): the baseline.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "BenchClient.h"
#include "StandIn.h"
#include "multiplayer/Auth.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud::detail {
// Sends a frame on the client's TCP socket, as the request operations do.
struct BenchSend {
  static void send(Client* c, int type, const std::string& payload);
};
}  // namespace Cloud::detail

namespace {

// The service, the client and the second player's login all use this one pair.
constexpr const char* kApiKey = "1f3cd4cb41135c2791b4f23f78a06fae7f7e29ab058c0c97bf90e6d920e063fe";
constexpr const char* kSecretKey = "a87525173f7a6b2c939176142cc6ef072451cb972a79584afef04205b84a1120";
// Holds no character that JSON would escape, so it can be pasted between quotes as it is. The raw
// echo sends the same 100 bytes without a header.
const std::string kText(100, 'c');

// Takes the port in host order. Returns a connected descriptor that the caller must close, or -1
// with nothing left open.
int dialLoopback(const std::string& address, unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  // Without this, Nagle's algorithm could hold a small message back until earlier data is
  // acknowledged, and the wait would show up in the measured trip.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// The second player: a plain blocking protocol peer on its own thread.
class SecondPlayer {
 public:
  // Logs in and keeps the session number that every later request carries, so it must succeed
  // before enter() is called.
  bool start(const std::string& address) {
    fd_ = dialLoopback(address, Cloud::kServerPort);
    if (fd_ < 0) return false;
    int length = 0;
    unsigned char* auth = Cloud::buildAuthRequest("bob", length, kApiKey, kSecretKey);
    std::memset(auth + 2, 0, 4);  // a fresh session, whatever the client in this process holds
    mpbench::writeAll(fd_, mpbench::Bytes(auth, auth + length));
    delete[] auth;
    mpbench::Bytes frame;
    // The first frame has to be a response (1) to the login (1) with result 0.
    if (!next(frame) || frame[0] != 1 || frame[1] != 1 || frame[2] != 0) return false;
    std::string payload(frame.begin() + 9, frame.end());
    auto at = payload.find("\"sessionid\":\"");
    if (at == std::string::npos) return false;
    // The searched text is 13 characters long, so this starts at the first digit, and stoul stops
    // at the closing quote: {"sessionid":"42"} gives 42.
    session_ = std::uint32_t(std::stoul(payload.substr(at + 13)));
    return true;
  }

  // Joins and subscribes the room, then answers every chat of another sender with its own.
  bool enter(const std::string& roomId) {
    request(7, "{\"id\":\"" + roomId + "\"}");
    request(8, "{\"id\":\"" + roomId + "\"}");
    // Counts the two answers in whichever order they come and passes over other frames; a non-zero
    // result in either one gives up.
    for (int answers = 0; answers < 2;) {
      mpbench::Bytes frame;
      if (!next(frame)) return false;
      if (frame[0] == 1 && (frame[1] == 7 || frame[1] == 8)) {
        if (frame[2] != 0) return false;
        ++answers;
      }
    }
    // Started only after both answers are in, because from here on the thread alone reads the
    // socket and stream_.
    thread_ = std::thread([this] { echo(); });
    return true;
  }

  ~SecondPlayer() {
    // Shutting down wakes the thread from a blocking recv, so next() returns false and echo()
    // ends. The descriptor is closed only after the join; closed earlier, its number could be
    // reused while the thread still reads from it.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  // Builds a 16-byte header with the session at bytes 2 to 5 and the payload length in the last
  // four, then the payload.
  void request(int type, const std::string& payload) {
    mpbench::Bytes out{0, std::uint8_t(type)};
    mpbench::put32(out, session_);
    mpbench::put32(out, 0);
    out.push_back(0);
    out.push_back(2);
    mpbench::put32(out, std::uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    mpbench::writeAll(fd_, out);
  }

  void echo() {
    mpbench::Bytes frame;
    while (next(frame)) {
      if (frame[0] != 2 || frame[1] != 9) continue;
      std::string payload(frame.begin() + 8, frame.end());
      // Were bob to answer a chat of his own, each answer would call for another without end.
      if (payload.find("\"sender\":\"bob\"") != std::string::npos) continue;
      request(12, "{\"chat\":\"" + kText + "\"}");
    }
  }

  // The next whole frame (blocking).
  bool next(mpbench::Bytes& frame) {
    // A read may end inside a frame or bring several. A whole frame is cut from the front of
    // stream_ and the rest stays for the next call; false means the connection ended or failed.
    for (;;) {
      std::size_t size = 0;
      if (Cloud::detail::checkFrame(stream_.data(), stream_.size(), size) == Cloud::detail::FrameCheck::complete) {
        frame.assign(stream_.begin(), stream_.begin() + std::ptrdiff_t(size));
        stream_.erase(stream_.begin(), stream_.begin() + std::ptrdiff_t(size));
        return true;
      }
      unsigned char buffer[8192];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      stream_.insert(stream_.end(), buffer, buffer + n);
    }
  }

  int fd_ = -1;
  std::uint32_t session_ = 0;
  mpbench::Bytes stream_;
  std::thread thread_;
};

// Gathers what the benchmark waits for. Only successful joins and subscriptions are counted, so a
// refusal shows as a count that never reaches two, and chats from senders other than bob leave
// fromBob unchanged.
struct Listener : Cloud::ZoneRequestListener, Cloud::RoomRequestListener, Cloud::NotificationListener {
  std::string roomId;
  int roomAnswers = 0;
  std::size_t fromBob = 0;
  void onCreateRoomDone(Cloud::room_struct room) override { roomId = room.roomId; }
  void onJoinRoomDone(Cloud::room_struct room) override { roomAnswers += room.result == 0; }
  void onSubscribeRoomDone(Cloud::room_struct room) override { roomAnswers += room.result == 0; }
  void onChatReceived(Cloud::chat_struct chat) override { fromBob += chat.sender == "bob"; }
};

// Tests the condition before each update, so one that already holds costs none. It spins without
// sleeping, which keeps a sleep's delay out of the measured trip.
bool updateUntil(Cloud::Client* client, const std::function<bool()>& done, double seconds = 10.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client->update(0.0f);
  }
  return true;
}

void ChatRoundTripViaStandIn(benchmark::State& state) {
  mptest::StandIn service;
  mptest::StandIn::Options options;
  options.apiKey = kApiKey;
  options.secretKey = kSecretKey;
  std::string error;
  if (!service.start(options, &error)) {
    state.SkipWithError(("stand-in: " + error).c_str());
    return;
  }
  Cloud::detail::Seams seams;
  seams.ticker = std::make_unique<mpbench::HandTicker>();
  // Only the ticker is replaced, so the client dials the service over TCP instead of a socket
  // pair.
  Cloud::detail::initializeWith(kApiKey, kSecretKey, service.address(), std::move(seams));
  Cloud::Client* client = Cloud::Client::getInstance();
  // The client holds a pointer to this object, so each return below terminates the client first.
  Listener listener;
  client->setZoneRequestListener(&listener);
  client->setRoomRequestListener(&listener);
  client->setNotificationListener(&listener);
  client->connect("alice");
  if (!updateUntil(client, [&] { return client->getState() == Cloud::ConnectionState::connected; })) {
    state.SkipWithError("no connection");
    Cloud::Client::terminate();
    return;
  }
  Cloud::detail::BenchSend::send(client, 6, R"({"name":"bench","owner":"alice","maxUsers":2})");
  SecondPlayer bob;
  // The order matters: the room's id must have arrived before bob can join, and && stops at the
  // first step that fails.
  bool ready = updateUntil(client, [&] { return !listener.roomId.empty(); }) && bob.start(service.address()) &&
               bob.enter(listener.roomId);
  if (ready) {
    Cloud::detail::BenchSend::send(client, 7, "{\"id\":\"" + listener.roomId + "\"}");
    Cloud::detail::BenchSend::send(client, 8, "{\"id\":\"" + listener.roomId + "\"}");
    ready = updateUntil(client, [&] { return listener.roomAnswers == 2; });
  }
  if (!ready) {
    state.SkipWithError("could not seat both players");
    Cloud::Client::terminate();
    return;
  }
  for (auto _ : state) {
    // Taken before the send. One chat is under way at a time, so an iteration is one whole round
    // trip.
    std::size_t expected = listener.fromBob + 1;
    Cloud::detail::BenchSend::send(client, 12, "{\"chat\":\"" + kText + "\"}");
    if (!updateUntil(client, [&] { return listener.fromBob >= expected; })) {
      state.SkipWithError("answer lost");
      // Leaves the loop instead of returning, so that the client is still terminated below.
      break;
    }
  }
  Cloud::Client::terminate();
}
BENCHMARK(ChatRoundTripViaStandIn)->UseRealTime()->MinTime(2.0);

// The baseline: a 100-byte message to an echo thread on loopback TCP and back.
void RawTcpEcho(benchmark::State& state) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 1);
  // The bind left the port at 0, which lets the system choose a free one; this reads back which it
  // chose.
  socklen_t n = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
  // Serves a single connection until its recv returns 0 or fails. The socket already listens, so
  // the dial below can connect before accept is reached.
  std::thread echo([listener] {
    int fd = ::accept(listener, nullptr, nullptr);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    unsigned char buffer[4096];
    ssize_t got;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) ::send(fd, buffer, std::size_t(got), MSG_NOSIGNAL);
    ::close(fd);
  });
  int fd = dialLoopback("127.0.0.1", ntohs(a.sin_port));
  mpbench::Bytes message(kText.begin(), kText.end());
  unsigned char buffer[4096];
  for (auto _ : state) {
    mpbench::writeAll(fd, message);
    std::size_t back = 0;
    // TCP may hand the echo back in pieces, so bytes are counted until all 100 have returned.
    while (back < message.size()) {
      ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      back += std::size_t(got);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  // The shutdown above ends the thread's recv loop; the listening socket stays open until the
  // thread is done with it.
  echo.join();
  ::close(listener);
}
// Wall time is used because this thread sleeps in recv while the echo thread works, and its CPU
// time would leave that out.
BENCHMARK(RawTcpEcho)->UseRealTime()->MinTime(2.0);

}  // namespace

namespace Cloud::detail {
// Needs a client that already has its TCP socket. The builder returns an array that is freed here
// once sockSend has returned.
void BenchSend::send(Client* c, int type, const std::string& payload) {
  int length = 0;
  unsigned char* frame = buildCloudRequest(type, payload, length, Transport::tcp);
  ClientAccess::tcp(c)->sockSend(reinterpret_cast<char*>(frame), length);
  delete[] frame;
}
}  // namespace Cloud::detail

BENCHMARK_MAIN();
