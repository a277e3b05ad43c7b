// One child process for a test: started with posix_spawn, its standard input and output on
// pipes, its standard error this process's or appended to a log file. Every wait is bounded
// except kill(), which reaps a child it has just signalled.
//
// Owns the child and both pipe ends: the destructor kills and reaps a child still running, so
// none outlives its owner. One child at a time; used from one thread. Header only, POSIX, no
// test framework (the benchmarks use it too).
//
// Secrets (the service keys) go in `environment`, never in `argv`: any process on the machine
// can read a command line. Nothing here logs the environment.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace tessaroo::testing {

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline deadlineAfter(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Whole milliseconds until the deadline, 0 once it has passed (a poll() time-out).
inline int millisecondsLeft(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;         // argv[0] is the program's path (no PATH search)
    std::vector<std::string> environment;  // "NAME=value", replacing an inherited NAME
    std::string logPath;                   // empty: the child's standard error is this process's
  };

  enum class Spawn { kStarted, kNoPipe, kNotStarted };
  // kClosed: the child closed its output; `line` holds what it wrote after its last newline.
  enum class Read { kLine, kTimedOut, kClosed };

  ChildProcess() = default;
  ~ChildProcess() { kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program; on failure `error` says why ("pipe failed", "cannot start P: reason").
  Spawn spawn(const Options& options, std::string* error = nullptr) {
    kill();
    pending_.clear();
    ended_ = false;
    if (options.argv.empty()) return failed(Spawn::kNotStarted, "no program to start", error);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return failed(Spawn::kNoPipe, "pipe failed", error);
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return failed(Spawn::kNoPipe, "pipe failed", error);
    }
    std::vector<std::string> args = options.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (!replaced(*e, options.environment)) env.emplace_back(*e);
    }
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!options.logPath.empty())
      posix_spawn_file_actions_addopen(&actions, 2, options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
      ::close(in[1]);
      ::close(out[0]);
      return failed(Spawn::kNotStarted, "cannot start " + args[0] + ": " + std::strerror(rc), error);
    }
    pid_ = pid;
    stdin_ = in[1];
    stdout_ = out[0];
    return Spawn::kStarted;
  }

  // The next line of the child's output, without its newline. Lines read past it wait for the
  // next call, so one already read comes back at once even when the deadline has passed; and
  // what the child has already written is read whatever time is left (a deadline in the past
  // reads what is ready without waiting).
  Read readLine(std::string& line, Deadline deadline) {
    line.clear();
    bool looked = false;  // the pipe was polled at least once
    for (;;) {
      size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        return Read::kLine;
      }
      if (stdout_ < 0 || ended_) {
        line.swap(pending_);
        pending_.clear();
        return Read::kClosed;
      }
      const int wait = millisecondsLeft(deadline);
      if (wait <= 0 && looked) return Read::kTimedOut;
      looked = true;
      pollfd p{stdout_, POLLIN, 0};
      if (::poll(&p, 1, wait) <= 0) continue;  // nothing yet, or a signal: the deadline decides
      char buffer[65536];
      ssize_t n = ::read(stdout_, buffer, sizeof buffer);
      if (n <= 0) {
        ended_ = true;
        continue;
      }
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }

  // Writes `line` and a newline to the child's input; false once that input is closed or broken.
  bool writeLine(const std::string& line) {
    std::string out = line + "\n";
    size_t sent = 0;
    while (stdin_ >= 0 && sent < out.size()) {
      ssize_t n = ::write(stdin_, out.data() + sent, out.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return sent == out.size();
  }

  // Closes the child's standard input, as the death of this process would.
  void closeStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }

  void closePipes() {
    closeStdin();
    if (stdout_ >= 0) ::close(stdout_);
    stdout_ = -1;
  }

  // Waits up to `seconds` for the child to exit and reaps it; false when it still runs.
  bool waitExit(double seconds) {
    if (pid_ <= 0) return true;
    Deadline deadline = deadlineAfter(seconds);
    for (;;) {
      int status = 0;
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_ || r < 0) {
        exitStatus_ = status;
        pid_ = -1;
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ::poll(nullptr, 0, 5);  // a short pause between checks of the child's state
    }
  }

  // Sends `signal` to a running child and reaps it, then closes the pipes.
  void kill(int signal = SIGKILL) {
    if (pid_ > 0) {
      ::kill(pid_, signal);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      exitStatus_ = status;
      pid_ = -1;
    }
    closePipes();
  }

  // True while the child has not exited; reaps it once it has.
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exitStatus_ = status;
      pid_ = -1;
      return false;
    }
    return true;
  }

  // The last reaped child's wait status (WIFEXITED, WEXITSTATUS), 0 before any.
  int exitStatus() const { return exitStatus_; }
  // The read end of the child's output, for a poll() over several children; -1 once closed.
  // Read it through readLine only (lines are split there).
  int outputDescriptor() const { return ended_ ? -1 : stdout_; }
  // The running child's id, -1 when there is none.
  pid_t pid() const { return pid_; }

 private:
  static Spawn failed(Spawn result, const std::string& why, std::string* error) {
    if (error != nullptr) *error = why;
    return result;
  }

  // Whether `entry` ("NAME=value") names a variable that `additions` sets.
  static bool replaced(const char* entry, const std::vector<std::string>& additions) {
    for (const std::string& a : additions) {
      size_t equals = a.find('=');
      if (equals != std::string::npos && std::strncmp(entry, a.c_str(), equals + 1) == 0) return true;
    }
    return false;
  }

  pid_t pid_ = -1;
  int exitStatus_ = 0;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string pending_;  // output read past the last line handed out
  bool ended_ = false;   // the child's output has closed
};

}  // namespace tessaroo::testing
