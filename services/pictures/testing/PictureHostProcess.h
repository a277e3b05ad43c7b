// Starts the stand-in picture host as a child process for a test, waits for its ready line,
// sends control commands over its HTTP port, and stops it when destroyed. Header only, POSIX;
// used from one thread.
//
// Link the CMake target `picture_host_testing`, which defines PICTURE_HOST_BINARY and makes the
// test depend on the binary.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace pictures_testing {

struct PictureHostOptions {
  std::string binary;                  // empty: PICTURE_HOST_BINARY, else $PICTURE_HOST_BINARY
  std::string address = "127.0.0.1";   // loopback only
  std::vector<std::string> users;      // known at start
  bool anyUser = false;
  std::vector<std::string> extraArgs;
  double readyTimeoutSeconds = 10.0;
  double idleExitSeconds = 120.0;
  std::string logPath;                 // empty: the child's log goes to this process's stderr
};

// One HTTP answer as the helper's small client read it.
struct HostReply {
  int status = 0;  // 0: no answer (the text says why)
  std::string body;
};

class PictureHostProcess {
 public:
  explicit PictureHostProcess(PictureHostOptions options = {}) : options_(std::move(options)) {}
  ~PictureHostProcess() { stop(); }
  PictureHostProcess(const PictureHostProcess&) = delete;
  PictureHostProcess& operator=(const PictureHostProcess&) = delete;

  // Spawns the host and waits (bounded) for its ready line. False with a reason on failure.
  bool start(std::string* error = nullptr) {
    std::string why;
    bool ok = spawn(why);
    if (!ok && error != nullptr) *error = why;
    return ok;
  }

  // Asks the host to stop, waits a bounded time, then kills it. Safe to call twice.
  void stop() {
    if (child_.pid() > 0) {
      get("/_control/stop", 2.0);
      if (!child_.waitExit(5.0)) kill();
    }
    child_.closePipes();
  }

  void kill() {
    if (child_.pid() <= 0) return;
    child_.kill();
  }

  // Closes the child's standard input, as the death of this process would.
  void closeStdin() { child_.closeStdin(); }

  // Waits (bounded) for the child to exit by itself; false when it still runs.
  bool waitForExit(double seconds) { return child_.waitExit(seconds); }

  bool running() { return child_.running(); }

  // A line on the host's standard input, which counts as activity: a host kept alive this way
  // does not reach its idle limit. False once the host is gone (reaped here).
  bool keepAlive() { return running() && child_.writeLine(""); }

  // A control command: "reset", "add-user?uid=42", "fault?uid=42&mode=slow&ms=300", ...
  // The reply body without its final newline; a text starting with "error" when there is none.
  std::string command(const std::string& line, double timeoutSeconds = 5.0) {
    HostReply r = get("/_control/" + line, timeoutSeconds);
    if (r.status == 0) return "error " + r.body;
    std::string body = r.body;
    while (!body.empty() && body.back() == '\n') body.pop_back();
    return body;
  }

  // The targets of the picture requests received so far, in order.
  std::vector<std::string> requests() {
    std::string text = command("requests");
    std::vector<std::string> lines;
    if (text.rfind("ok", 0) != 0) return lines;
    size_t at = text.find('\n');
    while (at != std::string::npos) {
      size_t next = text.find('\n', at + 1);
      std::string line = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      if (!line.empty()) lines.push_back(line);
      at = next;
    }
    return lines;
  }

  // The bytes the host serves for uid at that size (asked on the control path: not recorded).
  std::string picture(const std::string& uid, int width, int height) {
    HostReply r = get("/_control/picture?uid=" + uid + "&width=" + std::to_string(width) +
                      "&height=" + std::to_string(height));
    return r.status == 200 ? r.body : std::string();
  }

  // One GET on the host's port (HTTP/1.0, the whole answer read until the host closes).
  HostReply get(const std::string& target, double timeoutSeconds = 5.0) {
    HostReply reply;
    if (child_.pid() <= 0) {
      reply.body = "host not running";
      return reply;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      reply.body = "socket failed";
      return reply;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port_);
    if (::inet_pton(AF_INET, options_.address.c_str(), &sa.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      ::close(fd);
      reply.body = "cannot connect";
      return reply;
    }
    std::string out = "GET " + target + " HTTP/1.0\r\nHost: " + options_.address + "\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        ::close(fd);
        reply.body = "send failed";
        return reply;
      }
      sent += static_cast<size_t>(n);
    }
    std::string in;
    tessaroo::testing::Deadline deadline = tessaroo::testing::deadlineAfter(timeoutSeconds);
    while (true) {
      int wait = tessaroo::testing::millisecondsLeft(deadline);
      pollfd p{fd, POLLIN, 0};
      if (wait <= 0 || ::poll(&p, 1, wait) <= 0) {
        ::close(fd);
        reply.body = "timed out";
        return reply;
      }
      char buffer[65536];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n < 0) break;
      if (n == 0) break;
      in.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t headEnd = in.find("\r\n\r\n");
    if (in.rfind("HTTP/", 0) != 0 || headEnd == std::string::npos) {
      reply.body = "no HTTP answer";
      return reply;
    }
    size_t space = in.find(' ');
    reply.status = std::atoi(in.c_str() + space + 1);
    reply.body = in.substr(headEnd + 4);
    return reply;
  }

  const std::string& address() const { return options_.address; }
  uint16_t port() const { return port_; }
  // The form the picture loader's host setting takes: "127.0.0.1:40123".
  std::string hostAndPort() const { return options_.address + ":" + std::to_string(port_); }
  pid_t pid() const { return child_.pid(); }
  int exitStatus() const { return child_.exitStatus(); }

 private:
  using ChildProcess = tessaroo::testing::ChildProcess;

  std::string binaryPath() const {
    if (!options_.binary.empty()) return options_.binary;
#ifdef PICTURE_HOST_BINARY
    return PICTURE_HOST_BINARY;
#else
    const char* env = std::getenv("PICTURE_HOST_BINARY");
    return env != nullptr ? env : "picture-host";
#endif
  }

  bool spawn(std::string& why) {
    ChildProcess::Options spawn;
    spawn.argv = {binaryPath(), "--address", options_.address, "--port", "0",
                  "--exit-on-stdin-eof", "--idle-exit", std::to_string(options_.idleExitSeconds)};
    for (const std::string& u : options_.users) {
      spawn.argv.push_back("--user");
      spawn.argv.push_back(u);
    }
    if (options_.anyUser) spawn.argv.push_back("--any-user");
    spawn.argv.insert(spawn.argv.end(), options_.extraArgs.begin(), options_.extraArgs.end());
    spawn.logPath = options_.logPath;
    if (child_.spawn(spawn, &why) != ChildProcess::Spawn::kStarted) return false;

    std::string line;
    if (child_.readLine(line, tessaroo::testing::deadlineAfter(options_.readyTimeoutSeconds)) ==
        ChildProcess::Read::kTimedOut) {
      why = "no ready line within " + std::to_string(options_.readyTimeoutSeconds) + " s";
      kill();
      return false;
    }
    const std::string ready = "picture-host ready ";
    if (line.rfind(ready, 0) != 0) {
      if (!child_.waitExit(5.0)) kill();
      child_.closePipes();
      why = "host did not start (" + (line.empty() ? std::string("no output") : line) + ")";
      return false;
    }
    size_t at = line.find("port=");
    port_ = at == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(line.c_str() + at + 5));
    if (port_ == 0) {
      kill();
      why = "ready line without a port: " + line;
      return false;
    }
    return true;
  }

  PictureHostOptions options_;
  ChildProcess child_;
  uint16_t port_ = 0;
};

}  // namespace pictures_testing
