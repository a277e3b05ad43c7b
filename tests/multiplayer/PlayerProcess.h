#pragma once
// Starts one mp_player (a real client in a process of its own), sends it commands and reads what
// its listeners heard, each wait bounded by a time-out. The keys reach the child through its
// environment only. Header only, no test framework.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "PlayerText.h"

extern char** environ;

namespace mptest {

class PlayerProcess {
 public:
  PlayerProcess() = default;
  ~PlayerProcess() { stop(); }
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  bool start(const std::string& serverAddress, const std::string& apiKey, const std::string& secretKey) {
    int out[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(in, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args = {MP_PLAYER_BINARY, serverAddress};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"CLOUD_API_KEY=" + apiKey, "CLOUD_SECRET_KEY=" + secretKey};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "CLOUD_", 6) != 0) env.push_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int rc = posix_spawn(&pid_, MP_PLAYER_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    stdout_ = out[0];
    stdin_ = in[1];
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  void send(const std::string& line) {
    std::string out = line + "\n";
    std::size_t sent = 0;
    while (stdin_ >= 0 && sent < out.size()) {
      ssize_t n = ::write(stdin_, out.data() + sent, out.size() - sent);
      if (n <= 0) return;
      sent += std::size_t(n);
    }
  }

  // The first listener line not taken yet that starts with `prefix` (without the "ev " mark), or
  // "" when none comes within the time-out. Lines before it stay for later calls.
  std::string await(const std::string& prefix, double timeout = 10.0) {
    return take("ev " + outputLine(prefix), timeout, true);
  }
  // The same for the player's own reply lines ("stats", "lat", "bye").
  std::string awaitReply(const std::string& prefix, double timeout = 30.0) { return take(prefix, timeout, false); }

  // Every listener line not taken yet that starts with `prefix`, waiting until there are `count`.
  std::vector<std::string> awaitAll(const std::string& prefix, std::size_t count, double timeout = 10.0) {
    std::vector<std::string> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (out.size() < count) {
      std::string line = take("ev " + outputLine(prefix), secondsLeft(deadline), true);
      if (line.empty()) break;
      out.push_back(line);
    }
    return out;
  }

  // Asks the player to stop and waits for it (bounded); kills it when it does not go. Returns its
  // exit code (a sanitizer's report makes it non-zero), -1 when it had to be killed or was not
  // running.
  int stop() {
    int code = -1;
    if (pid_ > 0) {
      send("quit");
      if (stdin_ >= 0) ::close(stdin_);
      stdin_ = -1;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int status = 0;
      bool killed = false;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          killed = true;
          break;
        }
        drain(20);  // keeps the child's output pipe from filling while it winds down
      }
      if (!killed && WIFEXITED(status)) code = WEXITSTATUS(status);
      pid_ = -1;
    }
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
    if (stdout_ >= 0) ::close(stdout_);
    stdout_ = -1;
    return code;
  }

 private:
  template <class TimePoint>
  static double secondsLeft(TimePoint deadline) {
    return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  }

  std::string take(const std::string& prefix, double timeout, bool strip) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
      for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->rfind(prefix, 0) == 0) {
          std::string line = strip && it->rfind("ev ", 0) == 0 ? it->substr(3) : *it;
          lines_.erase(it);
          return line;
        }
      }
      double left = secondsLeft(deadline);
      if (left <= 0 || !drain(int(left * 1000) + 1)) return std::string();
    }
  }

  // Reads what the child wrote, waiting up to waitMs for something; false when it has gone.
  bool drain(int waitMs) {
    if (stdout_ < 0) return false;
    pollfd p{stdout_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return true;
    char buffer[65536];
    ssize_t n = ::read(stdout_, buffer, sizeof buffer);
    if (n <= 0) return false;
    partial_.append(buffer, std::size_t(n));
    for (auto newline = partial_.find('\n'); newline != std::string::npos; newline = partial_.find('\n')) {
      lines_.push_back(partial_.substr(0, newline));
      partial_.erase(0, newline + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string partial_;
  std::deque<std::string> lines_;
};

}  // namespace mptest
