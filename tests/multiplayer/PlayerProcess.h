#pragma once
// Starts one mp_player (a real client in a process of its own), sends it commands and reads what
// its listeners heard, each wait bounded by a time-out. The keys reach the child through its
// environment only. Header only, no test framework.

#include <sys/wait.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "../support/ChildProcess.h"
#include "PlayerText.h"

namespace mptest {

class PlayerProcess {
 public:
  PlayerProcess() = default;
  ~PlayerProcess() { stop(); }
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

#ifdef MP_PLAYER_BINARY
  bool start(const std::string& serverAddress, const std::string& apiKey, const std::string& secretKey) {
    return startProgram({MP_PLAYER_BINARY, serverAddress}, apiKey, secretKey);
  }
#endif
  // Another program that takes the same commands on its input and the keys the same way (the
  // online game's device); argv[0] is its path.
  bool startProgram(std::vector<std::string> argv, const std::string& apiKey, const std::string& secretKey) {
    ChildProcess::Options spawn;
    spawn.argv = std::move(argv);
    spawn.environment = {"CLOUD_API_KEY=" + apiKey, "CLOUD_SECRET_KEY=" + secretKey};
    return child_.spawn(spawn) == ChildProcess::Spawn::kStarted;
  }
  // The running child's id (to stop and continue it), -1 when there is none.
  pid_t pid() const { return child_.pid(); }

  void send(const std::string& line) { child_.writeLine(line); }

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
    if (child_.pid() > 0) {
      send("quit");
      child_.closeStdin();
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      bool killed = false;
      while (!child_.waitExit(0)) {
        if (std::chrono::steady_clock::now() > deadline) {
          child_.kill();
          killed = true;
          break;
        }
        drain(20);  // keeps the child's output pipe from filling while it winds down
      }
      if (!killed && WIFEXITED(child_.exitStatus())) code = WEXITSTATUS(child_.exitStatus());
    }
    child_.closePipes();
    return code;
  }

 private:
  using ChildProcess = tessaroo::testing::ChildProcess;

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

  // Takes the lines the child wrote, waiting up to waitMs for one; false when it has gone.
  bool drain(int waitMs) {
    std::string line;
    switch (child_.readLine(line, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs))) {
      case ChildProcess::Read::kClosed: return false;
      case ChildProcess::Read::kTimedOut: return true;
      case ChildProcess::Read::kLine: break;
    }
    // The rest of what has been read already, without waiting again.
    do {
      lines_.push_back(line);
    } while (child_.readLine(line, std::chrono::steady_clock::time_point{}) == ChildProcess::Read::kLine);
    return true;
  }

  ChildProcess child_;
  std::deque<std::string> lines_;
};

}  // namespace mptest
