#pragma once
// A real HTTP server on 127.0.0.1 at a free port, for tests (cpp-httplib). Register the
// handlers on server() first, then start(): it returns once the server accepts
// connections (bounded wait). stop() (or the destructor) ends it and joins its thread.

#include <httplib.h>

#include <string>
#include <thread>

namespace testsupport {

class HttpTestServer {
 public:
  HttpTestServer() = default;
  ~HttpTestServer() { stop(); }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  httplib::Server& server() { return _server; }

  // Binds, starts the listening thread and waits until it runs; false on failure.
  bool start(int readyTimeoutMs = 5000);
  void stop();

  int port() const { return _port; }
  std::string url(const std::string& path = "/") const;

  // A loopback port that nothing listens on (bound once, then closed), for refusals.
  static int unusedPort();

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = -1;
};

}  // namespace testsupport
