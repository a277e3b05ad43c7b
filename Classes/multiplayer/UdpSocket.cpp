/*
 * Exchanges single datagrams with the game server through a non-blocking socket. Opening it only
 * stores the target address and sends nothing, so success does not show that the server can be
 * reached. Each poll takes at most one datagram, drops it unless its source address and frame
 * length fit, and hands the parsed response or notification to the client.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud::Utility {

UdpSocket::UdpSocket(Client* owner) : client(owner) {}

UdpSocket::~UdpSocket() {
  disconnect();
}

int UdpSocket::connect(std::string host, short port) {
  int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (descriptor < 0) {
    detail::say("\nUDP Connect failed with sockd = %d", descriptor);
    return 1;
  }
  int flags = ::fcntl(descriptor, F_GETFL, 0);
  // Non-blocking mode lets checkMessages poll from the main thread: with nothing waiting, recvfrom
  // returns an error at once instead of stalling the frame.
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
    ::close(descriptor);
    return 1;
  }
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    ::close(descriptor);
    return 1;
  }
  fd = descriptor;
  return 0;
}

int UdpSocket::sockSend(char* bytes, int count) {
  ssize_t sent = -1;
  if (fd != -1 && count >= 0) {
    // The socket is never connected to a peer, so each datagram must name its target.
    sent = ::sendto(fd, bytes, std::size_t(count), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                    sizeof address);
  }
  if (sent != count) {
    detail::say("\n Sending UDP assoc_port request failed");
    return 1;
  }
  return 0;
}

void UdpSocket::checkMessages() {
  if (fd == -1) return;
  unsigned char buffer[kUdpReadSize];
  sockaddr_in from{};
  socklen_t fromSize = sizeof from;
  ssize_t count = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
  // An empty datagram, an empty queue and a receive error all end the poll quietly; none of them
  // is reported as a lost connection.
  if (count <= 0) return;
  // Only the server's address may speak on this channel.
  if (fromSize < sizeof from || from.sin_family != AF_INET || from.sin_addr.s_addr != address.sin_addr.s_addr) {
    return;
  }
  // The length field is checked against the datagram before any record is read.
  std::size_t frameSize = 0;
  if (detail::checkFrame(buffer, std::size_t(count), frameSize) != detail::FrameCheck::complete) return;
  // The check above compares the IP address but not the port. Later sends, including the
  // acknowledgement made in udpresponse, go to the port this frame came from.
  address.sin_port = from.sin_port;
  // The calls below may free this socket.
  Client* owner = client;
  if (buffer[0] == MessageKind::response) {
    auto response = buildResponse(reinterpret_cast<char*>(buffer), 0);
    // The record belongs to this scope and is freed after the call, so the client may use the
    // pointer only while the call runs.
    owner->udpresponse(response.get());
  } else {
    auto notify = buildNotify(reinterpret_cast<char*>(buffer), 0);
    owner->udpnotify(notify.get());
  }
}

void UdpSocket::disconnect() {
  if (fd != -1) ::close(fd);
  // Resetting fd makes a second call harmless, which matters because the destructor calls this as
  // well.
  fd = -1;
}

}  // namespace Cloud::Utility
