#include "StopRequest.h"

#include <signal.h>

#include <atomic>

#include "engine/engine.h"

namespace runner {

namespace {

// Written by the signal handler, on whatever thread it runs.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores without a lock");

// Main thread only.
std::string& fault() {
  static std::string why;
  return why;
}

extern "C" void onStopSignal(int signal) {
  int none = 0;
  caught.compare_exchange_strong(none, signal);
}

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes elsewhere go on; a frame's poll() returns early, which only shortens a frame.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void requestStop(const std::string& why) {
  if (fault().empty()) fault() = why;
}

bool stopRequested() { return caught.load() != 0 || !fault().empty(); }

int stopSignal() { return caught.load(); }

std::string stopReason() {
  const int signal = caught.load();
  if (signal == SIGINT) return "interrupted (SIGINT)";
  if (signal == SIGTERM) return "interrupted (SIGTERM)";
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
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

}  // namespace runner
