// The TCP socket on real loopback connections (connect, kept partial sends, reads, loss) and the
// UDP side channel against an in-test datagram peer on the server's address and port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "ClientHarness.h"
#include "Recorders.h"

namespace {

using mptest::Access;
using mptest::Bytes;

// A TCP listener on 127.0.0.1 at a free port.
class Listener {
 public:
  // The port in `a` stays zero, so bind takes a free one, and getsockname reads the choice back
  // into the same struct. The listen queue completes a connection before accept is called, which
  // lets connectToListener connect first and accept afterwards on one thread.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  unsigned short port() const { return port_; }
  // Waits at most five seconds and returns null if nobody connects, so callers assert on the
  // pointer before using it.
  std::unique_ptr<mptest::Peer> accept() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return nullptr;
    return std::make_unique<mptest::Peer>(::accept(fd_, nullptr, nullptr));
  }

 private:
  int fd_;
  unsigned short port_ = 0;
};

// Drives one Socket directly, without going through the client's own connect. Each test gets a
// fresh listener and a fresh socket, and the test thread plays both ends of the connection in
// turn.
class CloudTcpSocket : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    connector_->realDial = true;
    socket = std::make_unique<Cloud::Utility::Socket>(client);
  }
  // The socket was built with the client pointer, so it is destroyed before the base fixture tears
  // down.
  void TearDown() override {
    socket.reset();
    ClientFixture::TearDown();
  }
  std::unique_ptr<mptest::Peer> connectToListener() {
    // The port travels as a signed short: 40000 becomes -25536, but the 16 bits are unchanged.
    // ConnectsNonBlockingAndSendsWholeFrames checks that the same port comes out of the socket's
    // address.
    EXPECT_EQ(socket->sockConnect("127.0.0.1", short(listener.port())), 0);
    return listener.accept();
  }
  int send(const Bytes& bytes) {
    // sockSend takes a non-const pointer, so a copy is handed over rather than the caller's bytes.
    Bytes copy = bytes;
    return socket->sockSend(reinterpret_cast<char*>(copy.data()), int(copy.size()));
  }

  Listener listener;
  std::unique_ptr<Cloud::Utility::Socket> socket;
};

TEST_F(CloudTcpSocket, RefusesAddressesThatAreNotDottedIPv4) {
  for (const char* host : {"", "localhost", "127.0.0", "127.0.0.1.5", "256.0.0.1", "::1", "127.0.0.1 "}) {
    EXPECT_EQ(socket->sockConnect(host, 12346), 1) << host;
  }
  // The refusal has to come before any dial, so a host name such as localhost fails on its form
  // and not on a failed connection.
  EXPECT_EQ(connector_->dialCount(), 0u);
  EXPECT_EQ(socket->fd, -1);
}

TEST_F(CloudTcpSocket, RefusedConnectFails) {
  unsigned short port;
  {
    // The inner scope closes the listener before the connect, which leaves a port number that was
    // just free and has nobody listening on it.
    Listener closed;
    port = closed.port();
  }
  EXPECT_EQ(socket->sockConnect("127.0.0.1", short(port)), 1);
  EXPECT_EQ(socket->fd, -1);
}

TEST_F(CloudTcpSocket, ConnectsNonBlockingAndSendsWholeFrames) {
  auto peer = connectToListener();
  ASSERT_TRUE(peer);
  EXPECT_TRUE(::fcntl(socket->fd, F_GETFL) & O_NONBLOCK);
  EXPECT_EQ(ntohs(socket->address.sin_port), listener.port());
  // The idle flag of the keep-alive is cleared by every send.
  client->sendKeepAlive(0);  // not connected: only stops the timer
  // A 16-byte header followed by its payload. The last four header bytes hold the payload length,
  // high byte first: 0 0 0 2 for the two characters of {}.
  EXPECT_EQ(send(Bytes{0, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, '{', '}'}), 0);
  EXPECT_FALSE(Access::idle(client));
  auto got = peer->requests(1);
  ASSERT_EQ(got.size(), 1u);
}

TEST_F(CloudTcpSocket, SendsTheSystemCannotTakeAreKeptInOrderAndFlushed) {
  auto peer = connectToListener();
  ASSERT_TRUE(peer);
  // The peer reads nothing until the socket has had to keep bytes back.
  Bytes expected;
  int frames = 0;
  // Runs until the kernel's buffers are full and the socket keeps bytes itself. The limit of 10000
  // frames, about 40 MB of payload, ends the loop if that never happens.
  while (socket->unsentBytes() == 0 && frames < 10000) {
    // The fill letter changes with each frame and repeats after 26, so frames that are lost or
    // swapped show up in the final comparison.
    std::string payload(4000, char('a' + frames % 26));
    int length = 0;
    unsigned char* frame = Cloud::buildCloudRequest(12, payload, length, 0);
    expected.insert(expected.end(), frame, frame + length);
    // Zero is expected even when only part of the frame went out, because kept bytes count as
    // sent. The frame is freed straight afterwards, so what is kept must be the socket's own copy.
    ASSERT_EQ(socket->sockSend(reinterpret_cast<char*>(frame), length), 0);
    delete[] frame;
    ++frames;
  }
  ASSERT_GT(socket->unsentBytes(), 0u);
  // Later frames queue behind the kept bytes.
  for (int i = 0; i < 3; ++i) {
    int length = 0;
    unsigned char* frame = Cloud::buildCloudRequest(63, std::string("{}"), length, 0);
    expected.insert(expected.end(), frame, frame + length);
    ASSERT_EQ(socket->sockSend(reinterpret_cast<char*>(frame), length), 0);
    delete[] frame;
  }
  // The peer drains; every poll flushes what it can.
  Bytes received;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    // One thread plays both sides: checkMessages pushes out kept bytes, then a non-blocking recv
    // makes room for more. A blocking recv could wait for bytes that only the next checkMessages
    // would send.
    socket->checkMessages();
    unsigned char buffer[65536];
    ssize_t n = ::recv(peer->fd(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) received.insert(received.end(), buffer, buffer + n);
  }
  EXPECT_EQ(socket->unsentBytes(), 0u);
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST_F(CloudTcpSocket, APeerThatNeverReadsBreaksTheConnection) {
  auto peer = connectToListener();
  ASSERT_TRUE(peer);
  std::string payload(60000, 'x');
  int result = 0;
  // Up to 60 MB of payload is offered to a peer that reads none of it. The send must start
  // returning 1 before that, and the kept bytes must still be within kMaxUnsentBytes.
  for (int i = 0; i < 1000 && result == 0; ++i) {
    int length = 0;
    unsigned char* frame = Cloud::buildCloudRequest(12, payload, length, 0);
    result = socket->sockSend(reinterpret_cast<char*>(frame), length);
    delete[] frame;
  }
  EXPECT_EQ(result, 1);
  EXPECT_LE(socket->unsentBytes(), Cloud::Utility::kMaxUnsentBytes);
}

TEST_F(CloudTcpSocket, SendAfterThePeerClosedFailsWithoutASignal) {
  auto peer = connectToListener();
  ASSERT_TRUE(peer);
  peer->close();
  int result = 0;
  // The first sends after the peer closes can still succeed, because the kernel accepts bytes
  // until the peer's reset arrives. Hence the repetition until one fails.
  for (int i = 0; i < 100 && result == 0; ++i) result = send(mptest::text(std::string(1000, 'x')));
  EXPECT_EQ(result, 1);  // the process is still here: no SIGPIPE
}

TEST_F(CloudTcpSocket, DisconnectClosesOnce) {
  auto peer = connectToListener();
  ASSERT_TRUE(peer);
  EXPECT_EQ(socket->sockDisconnect(), 0);
  EXPECT_EQ(socket->fd, -1);
  EXPECT_EQ(socket->sockDisconnect(), 1);
  EXPECT_EQ(send(mptest::text("x")), 1);
  EXPECT_TRUE(peer->closedByClient());
}

// The client connected over real TCP to an in-test server.
class CloudRealConnection : public mptest::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    connector_->realDial = true;
  }
};

TEST_F(CloudRealConnection, AReadOfZeroBytesIsALossReportedInTheNextFrame) {
  // The client dials port 12346 of its host, so listen there on a loopback address of our own.
  Cloud::Client::terminate();
  int fd = -1;
  std::string host;
  // Seeding from the process id makes test processes running side by side try different addresses.
  // A bind or listen that fails just moves on to the next pick, up to 200 times.
  std::mt19937 pick{unsigned(::getpid())};
  for (int attempt = 0; attempt < 200 && fd < 0; ++attempt) {
    host = "127.88." + std::to_string(1 + pick() % 250) + "." + std::to_string(1 + pick() % 250);
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(12346);
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s, 2) == 0) {
      fd = s;
    } else {
      ::close(s);
    }
  }
  ASSERT_GE(fd, 0);
  makeClient(host);
  connector_->realDial = true;
  client->connect("alice");
  ASSERT_TRUE(waitAttempt());
  pollfd p{fd, POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 5000), 0);
  mptest::Peer peer(::accept(fd, nullptr, nullptr));
  ::close(fd);
  ASSERT_EQ(peer.requests(1).size(), 1u);
  peer.send(mptest::response(1, 0, R"({"sessionid":"4"})"));
  ASSERT_TRUE(frameUntil([&] { return !lastEvent().empty(); }));
  ASSERT_EQ(lastEvent(), "connect 0 0");
  peer.close();
  // The frame that reads the end of the stream only changes the socket status. The last event is
  // still the successful connect, and the loss, code 5, reaches the listener in the frame after
  // it.
  ASSERT_TRUE(frameUntil([&] { return Access::socketStatus(client) == Cloud::socket_closed; }));
  EXPECT_EQ(lastEvent(), "connect 0 0");
  frame();
  EXPECT_EQ(lastEvent(), "connect 5 0");
}

// The server's UDP address: port 12346 on a loopback address claimed by binding it.
class UdpServer {
 public:
  UdpServer() {
    std::mt19937 pick{unsigned(::getpid()) * 7919u};
    for (int attempt = 0; attempt < 200 && fd_ < 0; ++attempt) {
      address_ = "127.99." + std::to_string(1 + pick() % 250) + "." + std::to_string(1 + pick() % 250);
      fd_ = bindUdp(address_, 12346);
    }
  }
  ~UdpServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Port 0 lets the kernel choose, which the tests use for extra senders. Returns -1 if the
  // address cannot be bound.
  static int bindUdp(const std::string& address, unsigned short port) {
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(s);
      return -1;
    }
    return s;
  }
  bool ok() const { return fd_ >= 0; }
  const std::string& address() const { return address_; }
  int fd() const { return fd_; }

  // The next datagram (bounded wait); records the client's address for replies.
  Bytes receive(int fd = -1, double timeout = 2.0) {
    if (fd < 0) fd = fd_;
    pollfd p{fd, POLLIN, 0};
    // An empty result means that nothing came in time. Tests that expect silence pass a short
    // timeout, since they wait it out in full.
    if (::poll(&p, 1, int(timeout * 1000)) <= 0) return {};
    unsigned char buffer[4096];
    socklen_t n = sizeof client_;
    ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client_), &n);
    return got > 0 ? Bytes(buffer, buffer + got) : Bytes{};
  }
  // Sends to the address recorded by the last receive, so a datagram from the client must have
  // been received first; initialise does that. Passing another descriptor changes the sender and
  // not the destination.
  void sendToClient(const Bytes& bytes, int fd = -1) {
    if (fd < 0) fd = fd_;
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
  }
  sockaddr_in clientAddress() const { return client_; }

 private:
  int fd_ = -1;
  std::string address_;
  sockaddr_in client_{};
};

class CloudUdp : public mptest::ClientFixture {
 protected:
  // The base SetUp is not called; the client is made here because it needs the address that the
  // server has claimed. If no address could be bound, the fatal assertion keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    makeClient(server.address());
    recorders.attach(client);
    // 258 is 0x0102, so its two low bytes differ and a wrong byte order would show in the expected
    // datagrams.
    Cloud::CloudSessionID = 258;
  }

  // initUDP and the datagram it sends.
  Bytes initialise() {
    client->initUDP();
    return server.receive();
  }
  // Frames until the client has read the datagrams waiting for it (bounded).
  void settle() {
    // Loopback datagrams are queued by the time sendto returns; poll a few times over.
    for (int i = 0; i < 20; ++i) Access::udpSocket(client)->checkMessages();
  }

  UdpServer server;
  mptest::AllRecorders recorders;
};

TEST_F(CloudUdp, InitialisationIsAcknowledged) {
  Bytes init = initialise();
  // Byte 1 is the request code, 0x40 for 64, and the next four bytes are the session id 258 as 00
  // 00 01 02. The acknowledgement below differs only in its code, 0x41 for 65.
  EXPECT_EQ(mptest::hex(init), "00 40 00 00 01 02 00 00 00 00 02 01 00 00 00 00");
  server.sendToClient(mptest::response(64, 0, "", 1));
  settle();
  EXPECT_EQ(mptest::hex(server.receive()), "00 41 00 00 01 02 00 00 00 00 02 01 00 00 00 00");
  EXPECT_EQ(events(), std::vector<std::string>{"udp 0"});
}

TEST_F(CloudUdp, ARefusalIsReportedWithoutAcknowledgement) {
  initialise();
  server.sendToClient(mptest::response(64, 4, "", 1));
  settle();
  EXPECT_TRUE(server.receive(-1, 0.2).empty());
  EXPECT_EQ(events(), std::vector<std::string>{"udp 4"});
}

TEST_F(CloudUdp, RefusalCodesAreReportedUnsigned) {
  initialise();
  // Codes from 128 up would turn negative if the byte were read as signed: 128 as -128 and 255 as
  // -1.
  for (int code : {4, 127, 128, 255}) server.sendToClient(mptest::response(64, code, "", 1));
  settle();
  EXPECT_EQ(events(), (std::vector<std::string>{"udp 4", "udp 127", "udp 128", "udp 255"}));
}

TEST_F(CloudUdp, ASecondInitialisationSendsAndReportsNothing) {
  initialise();
  client->initUDP();
  EXPECT_TRUE(server.receive(-1, 0.2).empty());
  EXPECT_TRUE(events().empty());
}

TEST_F(CloudUdp, UpdatesArriveMarkedAsUdp) {
  initialise();
  // The leading 3 is the length of the name ann; the remaining bytes, 1 and 2, are the update that
  // the listener gets with length 2.
  server.sendToClient(mptest::notification(18, Bytes{3, 'a', 'n', 'n', 1, 2}, 1));
  server.sendToClient(mptest::notification(10, Bytes{9, 8}, 1));
  server.sendToClient(mptest::notification(9, R"({"chat":"hi","sender":"bob"})"));  // chat only over TCP
  settle();
  EXPECT_EQ(recorders.lines(), (std::vector<std::string>{"privateUpdate ann [1 2] 2 true", "updatePeers [9 8] 2 true"}));
}

TEST_F(CloudUdp, DatagramsThatDoNotHoldTheirFrameAreIgnored) {
  initialise();
  Bytes longLength{2, 10, 0, 1};
  mptest::put32(longLength, 3);  // says 3 payload bytes, holds 2
  longLength.insert(longLength.end(), {1, 2});
  Bytes huge{1, 64, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xF0};
  Bytes negative{2, 10, 0, 1, 0x80, 0, 0, 0};
  // Among these are an empty datagram, headers one byte short (7 of 8 for a notification, 8 of 9
  // for a response), lengths that are negative as signed 32-bit values, an unknown first byte, and
  // a frame laid out like a client request.
  const Bytes hostile[] = {
      {}, {1}, {2, 10, 0, 1, 0, 0, 0}, {1, 64, 0, 0, 1, 0, 0, 0}, longLength, huge, negative, {7, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0},
  };
  for (const Bytes& datagram : hostile) server.sendToClient(datagram);
  settle();
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(recorders.lines().empty());
  // Bytes after a whole frame are ignored.
  server.sendToClient(mptest::concat({mptest::notification(10, Bytes{5}, 1), Bytes{0xEE, 0xEE}}));
  settle();
  EXPECT_EQ(recorders.lines(), std::vector<std::string>{"updatePeers [5] 1 true"});
}

TEST_F(CloudUdp, OnlyTheServersAddressMaySpeak) {
  initialise();
  int stranger = UdpServer::bindUdp("127.0.0.1", 0);
  ASSERT_GE(stranger, 0);
  // The same response would be reported as "udp 0" if it came from the server's address, so only
  // the sender's address can cause the silence.
  server.sendToClient(mptest::response(64, 0, "", 1), stranger);
  settle();
  EXPECT_TRUE(events().empty());
  ::close(stranger);
}

TEST_F(CloudUdp, RepliesGoWhereTheServersLastDatagramCameFrom) {
  initialise();
  // Same address but a different port: the datagram is accepted, and the acknowledgement has to
  // arrive on this port instead of 12346.
  int otherPort = UdpServer::bindUdp(server.address(), 0);
  ASSERT_GE(otherPort, 0);
  server.sendToClient(mptest::response(64, 0, "", 1), otherPort);
  settle();
  EXPECT_EQ(events(), std::vector<std::string>{"udp 0"});
  EXPECT_EQ(server.receive(otherPort)[1], 0x41);
  ::close(otherPort);
}

TEST_F(CloudUdp, AFailedOpenIsReportedAndLeavesTheSocketInPlace) {
  Cloud::Client::terminate();
  makeClient("not an address");
  client->initUDP();
  EXPECT_EQ(events(), std::vector<std::string>{"udp 4"});
  // The socket object remains after the failed open, so a second call finds it and reports nothing
  // more.
  client->initUDP();
  EXPECT_EQ(events(), std::vector<std::string>{"udp 4"});
  EXPECT_TRUE(Access::hasUdpSocket(client));
}

TEST_F(CloudUdp, ConnectDiscardsTheSocketAndDisconnectKeepsIt) {
  auto peer = connectAs();
  initialise();
  ASSERT_TRUE(Access::hasUdpSocket(client));
  client->disconnect();
  frames(2);
  EXPECT_TRUE(Access::hasUdpSocket(client));
  // It is the start of a new connect that drops the UDP socket, before the connection is
  // established.
  auto again = startConnect();
  EXPECT_FALSE(Access::hasUdpSocket(client));
}

TEST_F(CloudUdp, IsPolledRightAfterTheTcpSocketWhileConnected) {
  auto peer = connectAs();
  initialise();
  server.sendToClient(mptest::response(64, 0, "", 1));
  // Unlike settle, this never polls the UDP socket directly, so the event can only come from the
  // client's own frames.
  EXPECT_TRUE(frameUntil([&] { return lastEvent() == "udp 0"; }));
}

TEST_F(CloudUdp, WithoutAConnectionListenerTheInitialisationFailureIsPrinted) {
  Cloud::Client::terminate();
  makeClient("");
  client->setConnectionRequestListener(nullptr);
  testing::internal::CaptureStdout();
  client->initUDP();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Set the connection listener"), std::string::npos);
}

}  // namespace
