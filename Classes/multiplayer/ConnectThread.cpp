// The connect thread: host lookup when no host is known, the blocking TCP connect, the
// authentication request, and the release store of socketStatus that hands everything over.
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"
#include "multiplayer/internal/Socket.h"

namespace Cloud {

namespace detail {

bool Connector::startThread(void* (*entry)(void*), void* argument) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, entry, argument) != 0) return false;
  pthread_detach(thread);
  return true;
}

int Connector::dial(const sockaddr_in& server) {
  int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace detail

void* Client::threadConnect(void* argument) {
  auto* client = static_cast<Client*>(argument);
  if (client->host.empty()) {
    client->lookupFailed = false;
    if (client->lookup() != 200) {
      client->lookupFailed = true;
      client->socketStatus.store(socket_closed, std::memory_order_release);
      return nullptr;
    }
  }
  // Nothing of the client may be touched after connectSocket has published socketStatus.
  client->connectSocket();
  return nullptr;
}

void Client::connectSocket() {
  tcpSocket.reset();
  tcpSocket = std::make_unique<Utility::Socket>(this);
  int result = tcpSocket->sockConnect(host, static_cast<short>(kServerPort));
  if (result != 0 && hostLookedUp) {
    // The looked-up server is gone: look it up again next time.
    host.clear();
    hostLookedUp = false;
  }
  socketConnectionCallback(result);
}

}  // namespace Cloud
