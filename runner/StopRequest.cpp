#include "StopRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "engine/engine.h"

namespace runner {

namespace {

struct StopSignal {
  int number;
  const char* name;
};
// A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the run as Ctrl-C and `timeout` do.
constexpr StopSignal kStopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

// Written by the signal handler, on whatever thread it runs.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores without a lock");
// The wake-up pipe: the handler writes a byte, so a poll() on another thread returns too.
int wakeRead = -1;
int wakeWrite = -1;

// Main thread only.
std::string& fault() {
  static std::string why;
  return why;
}

extern "C" void onStopSignal(int signal) {
  int none = 0;
  caught.compare_exchange_strong(none, signal);
  if (wakeWrite >= 0) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a full pipe already wakes its reader.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
    errno = saved;
  }
}

}  // namespace

void installStopSignals() {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = wake[0];
    wakeWrite = wake[1];
  }
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes elsewhere go on; a frame's poll() returns early, which only shortens a frame.
  action.sa_flags = SA_RESTART;
  for (const StopSignal& s : kStopSignals) ::sigaction(s.number, &action, nullptr);
}

int stopSignalDescriptor() { return wakeRead; }

void requestStop(const std::string& why) {
  if (fault().empty()) fault() = why;
}

bool stopRequested() { return caught.load() != 0 || !fault().empty(); }

int stopSignal() { return caught.load(); }

std::string stopReason() {
  const int signal = caught.load();
  for (const StopSignal& s : kStopSignals) {
    if (s.number == signal) return std::string("interrupted (") + s.name + ")";
  }
  return fault();
}

void actOnStop() {
  if (!stopRequested()) return;
  engine::Director* director = engine::Director::peekInstance();
  if (director && !director->hasEnded()) director->end();
}

void endBySignal() {
  const int signal = caught.load();
  if (signal == 0) return;
  // Everything is cleaned up by now: a core of what is left would only fill the disk.
  rlimit core{};
  if (::getrlimit(RLIMIT_CORE, &core) == 0) {
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
  }
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace runner
