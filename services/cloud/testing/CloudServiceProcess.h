// Starts the stand-in cloud service as a child process for a test, waits for its ready line,
// sends control commands, and stops it when destroyed. Header only, POSIX; used from one thread.
//
// Link the CMake target `cloud_service_testing`, which defines CLOUD_SERVICE_BINARY and makes the
// test depend on the binary. The keys reach the child through its environment only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace cloud_testing {

struct CloudServiceOptions {
  std::string binary;   // empty: CLOUD_SERVICE_BINARY (compile definition), else $CLOUD_SERVICE_BINARY
  std::string address;  // empty: a free loopback address is picked (retrying when 12346 is taken)
  std::string apiKey;
  std::string secretKey;
  std::vector<std::string> extraArgs;
  double readyTimeoutSeconds = 10.0;
  double idleExitSeconds = 120.0;
  std::string logPath;  // empty: the child's log goes to this process's standard error
};

class CloudServiceProcess {
 public:
  static constexpr uint16_t kGamePort = 12346;
  // Loopback addresses tried when none is given, each with the game port.
  static constexpr int kAttempts = 24;

  explicit CloudServiceProcess(CloudServiceOptions options = {}) : options_(std::move(options)) {}
  ~CloudServiceProcess() { stop(); }
  CloudServiceProcess(const CloudServiceProcess&) = delete;
  CloudServiceProcess& operator=(const CloudServiceProcess&) = delete;

  // Spawns the service and waits for its ready line. False with a reason on failure.
  bool start(std::string* error = nullptr) {
    std::string why;
    const int attempts = options_.address.empty() ? kAttempts : 1;
    int taken = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      std::string address = options_.address.empty() ? pickAddress(attempt) : options_.address;
      int result = spawnOnce(address, why);
      if (result == 0) return true;
      if (result != 3) break;  // only a taken address is worth another try
      ++taken;
    }
    // Every address tried had the game port taken: something holds it on all of them.
    if (taken > 1) {
      why = "port " + std::to_string(kGamePort) + " is taken on each of the " + std::to_string(taken) +
            " loopback addresses tried (the last: " + why.substr(why.rfind(' ') + 1) + ")";
    }
    if (error != nullptr) *error = why;
    return false;
  }

  // Asks the service to stop, waits a bounded time, then kills it. Safe to call twice.
  void stop() {
    if (child_.pid() > 0) {
      command("stop", 2.0);
      if (!child_.waitExit(5.0)) kill();
    }
    closeAll();
  }

  // Kills the process at once (SIGKILL) and reaps it.
  void kill() {
    if (child_.pid() <= 0) return;
    child_.kill();
    closeAll();
  }

  // Closes the child's standard input, as the death of this process would.
  void closeStdin() { child_.closeStdin(); }

  bool running() { return child_.running(); }

  // A line on the service's standard input, which counts as activity: a service kept alive this
  // way does not reach its idle limit. False once the service is gone (reaped here).
  bool keepAlive() { return running() && child_.writeLine(""); }

  // Sends one control command and returns its reply line (without the newline), or a text
  // starting with "error" when the service does not answer within the time-out.
  std::string command(const std::string& line, double timeoutSeconds = 5.0) {
    if (child_.pid() <= 0) return "error service not running";
    if (control_ < 0 && !connectControl()) return "error cannot reach the control port";
    std::string out = line + "\n";
    size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = ::send(control_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        closeControl();
        return "error control send failed";
      }
      sent += static_cast<size_t>(n);
    }
    tessaroo::testing::Deadline deadline = tessaroo::testing::deadlineAfter(timeoutSeconds);
    while (true) {
      size_t nl = replyBuffer_.find('\n');
      if (nl != std::string::npos) {
        std::string reply = replyBuffer_.substr(0, nl);
        replyBuffer_.erase(0, nl + 1);
        return reply;
      }
      int wait = tessaroo::testing::millisecondsLeft(deadline);
      if (wait <= 0) {
        closeControl();
        return "error control reply timed out";
      }
      pollfd p{control_, POLLIN, 0};
      if (::poll(&p, 1, wait) <= 0) continue;
      char buffer[4096];
      ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closeControl();
        return "error control connection closed";
      }
      replyBuffer_.append(buffer, static_cast<size_t>(n));
    }
  }

  // Repeats `line` until its reply starts with `replyPrefix` or the time-out passes.
  bool waitFor(const std::string& line, const std::string& replyPrefix, double timeoutSeconds = 5.0) {
    tessaroo::testing::Deadline deadline = tessaroo::testing::deadlineAfter(timeoutSeconds);
    while (true) {
      if (command(line).rfind(replyPrefix, 0) == 0) return true;
      if (std::chrono::steady_clock::now() >= deadline || !running()) return false;
      ::poll(nullptr, 0, 5);  // a short pause between polls of the condition
    }
  }

  const std::string& address() const { return address_; }
  uint16_t lookupPort() const { return lookupPort_; }
  uint16_t controlPort() const { return controlPort_; }
  std::string lookupUrl() const { return "http://" + address_ + ":" + std::to_string(lookupPort_); }
  pid_t pid() const { return child_.pid(); }
  int exitStatus() const { return child_.exitStatus(); }

 private:
  using ChildProcess = tessaroo::testing::ChildProcess;

  // Spreads parallel tests over 127.x.y.z so they rarely meet on port 12346.
  static std::string pickAddress(int attempt) {
    uint64_t seed = static_cast<uint64_t>(::getpid()) * 2654435761u + static_cast<uint64_t>(attempt) * 40503u +
                    static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xffff);
    unsigned b = 1 + static_cast<unsigned>(seed % 250);
    unsigned c = 1 + static_cast<unsigned>((seed / 250) % 250);
    unsigned d = 2 + static_cast<unsigned>((seed / 62500) % 250);
    return "127." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
  }

  std::string binaryPath() const {
    if (!options_.binary.empty()) return options_.binary;
#ifdef CLOUD_SERVICE_BINARY
    return CLOUD_SERVICE_BINARY;
#else
    const char* env = std::getenv("CLOUD_SERVICE_BINARY");
    return env != nullptr ? env : "cloud-service";
#endif
  }

  // 0 ready, 3 address taken, 1 any other failure.
  int spawnOnce(const std::string& address, std::string& why) {
    ChildProcess::Options spawn;
    spawn.argv = {binaryPath(), "--address", address, "--lookup-port", "0", "--control-port", "0",
                  "--exit-on-stdin-eof", "--idle-exit", std::to_string(options_.idleExitSeconds)};
    spawn.argv.insert(spawn.argv.end(), options_.extraArgs.begin(), options_.extraArgs.end());
    spawn.environment = {"CLOUD_API_KEY=" + options_.apiKey, "CLOUD_SECRET_KEY=" + options_.secretKey};
    spawn.logPath = options_.logPath;
    if (child_.spawn(spawn, &why) != ChildProcess::Spawn::kStarted) return 1;

    std::string line;
    if (child_.readLine(line, tessaroo::testing::deadlineAfter(options_.readyTimeoutSeconds)) ==
        ChildProcess::Read::kTimedOut) {
      why = "no ready line within " + std::to_string(options_.readyTimeoutSeconds) + " s";
      kill();
      return 1;
    }
    if (line.rfind("cloud-service ready ", 0) != 0) {
      bool taken = line == "cloud-service bind-failed";
      if (!child_.waitExit(5.0)) kill();
      closeAll();
      why = taken ? "port " + std::to_string(kGamePort) + " is taken on " + address
                  : "service did not start (exit status " + std::to_string(child_.exitStatus()) + ")";
      return taken ? 3 : 1;
    }
    address_ = address;
    lookupPort_ = static_cast<uint16_t>(std::atoi(field(line, "lookup=").c_str()));
    controlPort_ = static_cast<uint16_t>(std::atoi(field(line, "control=").c_str()));
    return 0;
  }

  static std::string field(const std::string& line, const std::string& key) {
    size_t at = line.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return line.substr(at, line.find(' ', at) - at);
  }

  bool connectControl() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(controlPort_);
    if (::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      ::close(fd);
      return false;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    control_ = fd;
    replyBuffer_.clear();
    return true;
  }

  void closeControl() {
    if (control_ >= 0) ::close(control_);
    control_ = -1;
    replyBuffer_.clear();
  }

  void closeAll() {
    closeControl();
    child_.closePipes();
  }

  CloudServiceOptions options_;
  ChildProcess child_;
  int control_ = -1;
  std::string replyBuffer_;
  std::string address_;
  uint16_t lookupPort_ = 0;
  uint16_t controlPort_ = 0;
};

}  // namespace cloud_testing
