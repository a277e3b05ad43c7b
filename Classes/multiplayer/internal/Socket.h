// The client's two sockets. Created and freed by the client; destroying one closes its descriptor.
// A Socket is connected and first written on the connect thread and used on the main thread after
// the socketStatus hand-off; a UdpSocket lives on the main thread only.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Cloud {
class Client;

namespace Utility {

// The TCP connection to the game server.
class Socket {
 public:
  explicit Socket(Client* client);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Blocking IPv4 connect to a dotted address, then non-blocking mode. 0 on success, 1 on failure
  // (an address text that is not dotted IPv4 included).
  int sockConnect(std::string host, short port);
  // 1 when there is no descriptor; otherwise shuts down, closes and returns 0.
  int sockDisconnect();
  // Sends one frame whole: bytes the socket cannot take now are kept, in order, and flushed before
  // any later frame. 1 when the frame cannot be sent or kept (the connection is then broken and the
  // next poll reports the loss); 0 otherwise. Clears the client's idleSinceLastTick.
  int sockSend(char* bytes, int count);
  // One poll: flushes kept bytes, then one non-blocking read of up to 4096 bytes handed to the
  // client's reassembly; a closed or failed connection is reported through the loss path, which
  // frees this object, so nothing here touches it after a callback.
  void checkMessages();

  // Bytes accepted by sockSend that the system has not taken yet.
  std::size_t unsentBytes() const { return outbox.size() - outboxSent; }

  int fd = -1;
  sockaddr_in address{};
  Client* client;

 private:
  // Writes kept bytes; false on a hard error.
  bool flushOutbox();

  std::vector<unsigned char> outbox;
  std::size_t outboxSent = 0;
  // A send failed for good: the next poll reports the loss.
  bool broken = false;
};

// The UDP side channel to the same server and port.
class UdpSocket {
 public:
  explicit UdpSocket(Client* client);
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens a non-blocking datagram socket aimed at host:port (no connect call). 0 or 1.
  int connect(std::string host, short port);
  // One datagram to `address`. 0 or 1.
  int sockSend(char* bytes, int count);
  // One non-blocking receive of up to 2048 bytes; a datagram from another address than the
  // server's, or whose frame does not fit inside it, is ignored.
  void checkMessages();
  void disconnect();

  int fd = -1;
  sockaddr_in address{};
  Client* client;
};

// Bytes a Socket keeps for a peer that reads slowly before the connection counts as broken.
constexpr std::size_t kMaxUnsentBytes = 256 * 1024;

}  // namespace Utility
}  // namespace Cloud
