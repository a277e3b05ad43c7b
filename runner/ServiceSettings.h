#pragma once
// The services the runner starts (the picture host, the multiplayer service): what the
// environment may change about them, and the keep-alive that makes them last as long as the
// session. Each service quits by itself after an idle limit without traffic (so one that lost
// its runner does not linger); the runner writes a line to each one's standard input well within
// that limit, whatever the session does meanwhile.
//
//   TESSAROO_SERVICE_IDLE_SECONDS  the services' idle limit, 1 to 86400 (default 120)
//   TESSAROO_SERVICE_ADDRESS       the multiplayer service's loopback address, 127.0.0.0/8
//                                  (default: one picked at random, another when its port is taken)
//
// A value that cannot be used is said on standard error and the default is taken. Main thread.

#include <chrono>
#include <string>

namespace runner {

double serviceIdleSeconds();
// "" for the default.
std::string serviceAddress();

// Says when a service is due its next keep-alive line (and a look at whether it still runs): at
// the first ask, then every quarter of the idle limit (a second at most).
// "the picture host has stopped (exit status 0)": a service that stopped all the same, and how.
std::string serviceStopped(const std::string& service, int waitStatus);

class KeepAlive {
 public:
  bool due();

 private:
  std::chrono::steady_clock::time_point _last{};
};

}  // namespace runner
