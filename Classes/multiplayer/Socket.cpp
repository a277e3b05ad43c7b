/*
 * Carries the client's TCP byte stream without blocking once the connect is done. A frame goes
 * straight to the kernel while nothing is queued; when a send comes up short, its tail waits in
 * outbox, and the next send or poll writes that tail before anything newer. A hard error in
 * sockSend only sets broken, and the following checkMessages turns it into the loss callback, so
 * sending never calls back into the client.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud::Utility {

namespace {

// EINTR belongs here too: an interrupted call moved no bytes, so a later send or poll can simply
// try again.
bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

Socket::Socket(Client* owner) : client(owner) {}

Socket::~Socket() {
  if (fd != -1) ::close(fd);
}

int Socket::sockConnect(std::string host, short port) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<unsigned short>(port));
  if (::inet_pton(AF_INET, host.c_str(), &server.sin_addr) != 1) return 1;
  address = server;
  int descriptor = client->connector->dial(server);
  if (descriptor < 0) return 1;
  int flags = ::fcntl(descriptor, F_GETFL, 0);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
    ::close(descriptor);
    return 1;
  }
  // Stored only after every step has succeeded, so a failed attempt leaves fd as it was and has
  // closed its own descriptor.
  fd = descriptor;
  return 0;
}

int Socket::sockDisconnect() {
  if (fd == -1) return 1;
  // A sign-out may still sit in the kept bytes; give it one chance to leave.
  flushOutbox();
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  fd = -1;
  outbox.clear();
  outboxSent = 0;
  return 0;
}

bool Socket::flushOutbox() {
  while (outboxSent < outbox.size()) {
    ssize_t sent = ::send(fd, outbox.data() + outboxSent, outbox.size() - outboxSent, MSG_NOSIGNAL);
    // True here can still mean bytes are queued, because a full kernel buffer is no failure.
    // Callers must ask unsentBytes() whether the queue has drained.
    if (sent < 0) return wouldBlock(errno);
    outboxSent += std::size_t(sent);
  }
  outbox.clear();
  outboxSent = 0;
  return true;
}

int Socket::sockSend(char* bytes, int count) {
  // Cleared ahead of the checks, so even a refused send counts as activity.
  client->idleSinceLastTick = false;
  if (fd == -1 || broken || count < 0) return 1;
  std::size_t size = std::size_t(count);
  std::size_t sent = 0;
  if (unsentBytes() > 0 && !flushOutbox()) {
    broken = true;
    return 1;
  }
  // A new frame may go out directly only when the queue is empty; otherwise its bytes would
  // overtake older ones and corrupt the stream.
  if (unsentBytes() == 0) {
    while (sent < size) {
      ssize_t n = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (wouldBlock(errno)) break;
        broken = true;
        return 1;
      }
      sent += std::size_t(n);
    }
    if (sent == size) return 0;
  }
  // Keep the rest so the stream stays in step; a peer that stops reading altogether breaks it.
  if (unsentBytes() + (size - sent) > kMaxUnsentBytes) {
    broken = true;
    return 1;
  }
  // Drops what has already left before appending. With 1000 bytes queued and 600 sent, the last
  // 400 move to the front, outboxSent returns to 0 and the new tail follows them.
  if (outboxSent > 0) {
    outbox.erase(outbox.begin(), outbox.begin() + std::ptrdiff_t(outboxSent));
    outboxSent = 0;
  }
  outbox.insert(outbox.end(), bytes + sent, bytes + size);
  return 0;
}

void Socket::checkMessages() {
  // The callbacks below may free this socket: keep what is needed afterwards on the stack.
  Client* owner = client;
  if (fd == -1 || broken || (unsentBytes() > 0 && !flushOutbox())) {
    owner->socketConnectionCallback(1);
    return;
  }
  unsigned char buffer[kTcpReadSize];
  ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
  if (count > 0) {
    owner->socketNewMsgCallback(buffer, static_cast<int>(count));
    return;
  }
  if (count < 0 && wouldBlock(errno)) return;
  // Reached when recv returned 0, meaning the peer closed its side, or failed with a hard error.
  owner->socketConnectionCallback(1);
}

}  // namespace Cloud::Utility
