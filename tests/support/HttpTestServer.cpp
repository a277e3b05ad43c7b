/*
 * Runs the server's blocking accept loop on its own thread while the caller's thread starts and
 * stops it. A joinable _thread marks the server as started for both start() and stop(). The port
 * is picked at bind time, so url() needs a successful start() first.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

bool HttpTestServer::start(int readyTimeoutMs) {
  if (_thread.joinable()) return true;
  // The socket listens once bound; the thread then starts accepting.
  _port = _server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) return false;
  _thread = std::thread([this] { _server.listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyTimeoutMs);
  while (!_server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

void HttpTestServer::stop() {
  if (!_thread.joinable()) return;
  // This comes before join(), which waits until listen_after_bind() returns.
  _server.stop();
  _thread.join();
}

std::string HttpTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int HttpTestServer::unusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel choose a free port; getsockname() then writes the chosen number back
  // into addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace testsupport
