#pragma once
// Starts the stand-in multiplayer service (a separate program) on a loopback address of its own,
// waits for its ready line with a bounded time-out, sends it control commands, and stops it.
// The keys reach the child through its environment only. Header only, no test framework, so the
// benchmarks use it too.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/ChildProcess.h"

namespace mptest {

class StandIn {
 public:
  struct Options {
    std::string apiKey;
    std::string secretKey;
    std::vector<std::string> extraArgs;
  };

  StandIn() = default;
  ~StandIn() { stop(); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Tries loopback addresses until one binds (the game port 12346 is fixed, so parallel tests
  // need addresses of their own).
  bool start(const Options& options, std::string* error) {
    std::mt19937 pick{unsigned(::getpid()) * 2654435761u ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::string why;
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::string address = "127." + std::to_string(30 + pick() % 30) + "." + std::to_string(1 + pick() % 250) + "." +
                            std::to_string(1 + pick() % 250);
      if (launch(options, address, &why)) return true;
      stop();
    }
    if (error) *error = why;
    return false;
  }

  const std::string& address() const { return address_; }
  int lookupPort() const { return lookupPort_; }
  std::string lookupEndpoint() const { return "http://" + address_ + ":" + std::to_string(lookupPort_); }

  // One control command and its reply line ("error timeout" when none comes in time).
  std::string command(const std::string& line, double timeout = 5.0) {
    if (control_ < 0 && !openControl()) return "error no control channel";
    std::string out = line + "\n";
    if (::send(control_, out.data(), out.size(), MSG_NOSIGNAL) != ssize_t(out.size())) return "error send";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
      auto newline = replies_.find('\n');
      if (newline != std::string::npos) {
        std::string reply = replies_.substr(0, newline);
        replies_.erase(0, newline + 1);
        return reply;
      }
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return "error timeout";
      pollfd p{control_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char buffer[4096];
      ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
      if (n <= 0) return "error closed";
      replies_.append(buffer, std::size_t(n));
    }
  }

  // Repeats a command until its reply starts with `prefix` (bounded).
  bool waitFor(const std::string& line, const std::string& prefix, double timeout = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
      if (command(line).rfind(prefix, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polling a child process, not a test's sync
    }
    return false;
  }

  void stop() {
    if (control_ >= 0) ::close(control_);
    control_ = -1;
    replies_.clear();
    child_.closePipes();  // end of input stops it too
    child_.kill(SIGTERM);
  }

 private:
  bool launch(const Options& options, const std::string& address, std::string* why) {
    using tessaroo::testing::ChildProcess;
    ChildProcess::Options spawn;
    spawn.argv = {MP_CLOUD_SERVICE_BINARY, "--address", address, "--lookup-port", "0",
                  "--control-port", "0", "--exit-on-stdin-eof", "--idle-exit", "120"};
    spawn.argv.insert(spawn.argv.end(), options.extraArgs.begin(), options.extraArgs.end());
    spawn.environment = {"CLOUD_API_KEY=" + options.apiKey, "CLOUD_SECRET_KEY=" + options.secretKey};
    switch (child_.spawn(spawn)) {
      case ChildProcess::Spawn::kNoPipe: return fail(why, "pipe");
      case ChildProcess::Spawn::kNotStarted: return fail(why, "spawn");
      case ChildProcess::Spawn::kStarted: break;
    }

    // The ready line: "cloud-service ready address=A game=12346 lookup=P control=Q".
    std::string line;
    switch (child_.readLine(line, tessaroo::testing::deadlineAfter(10.0))) {
      case ChildProcess::Read::kTimedOut: return fail(why, "no ready line");
      case ChildProcess::Read::kClosed: return fail(why, "exited before ready (address " + address + ")");
      case ChildProcess::Read::kLine: break;
    }
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word.rfind("address=", 0) == 0) address_ = word.substr(8);
      if (word.rfind("lookup=", 0) == 0) lookupPort_ = std::stoi(word.substr(7));
      if (word.rfind("control=", 0) == 0) controlPort_ = std::stoi(word.substr(8));
    }
    if (address_ != address || lookupPort_ <= 0 || controlPort_ <= 0) return fail(why, "bad ready line: " + line);
    return command("ping") == "ok" || fail(why, "no answer to ping");
  }

  bool openControl() {
    control_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(controlPort_));
    ::inet_pton(AF_INET, address_.c_str(), &a.sin_addr);
    if (::connect(control_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(control_);
      control_ = -1;
      return false;
    }
    return true;
  }

  static bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
  }

  tessaroo::testing::ChildProcess child_;
  int control_ = -1;
  std::string replies_;
  std::string address_;
  int lookupPort_ = -1;
  int controlPort_ = -1;
};

}  // namespace mptest
