/*
 * Turns two environment variables into checked settings, falling back with a line on standard
 * error, and paces keep-alives from the same idle limit, so both follow one value.
 */
#include "ServiceSettings.h"

#include <arpa/inet.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "PrintableText.h"

namespace runner {

namespace {

constexpr double kDefaultIdleSeconds = 120.0;

}  // namespace

double serviceIdleSeconds() {
  // Read once, at the first call: the complaint is printed at most once, and later changes to the
  // environment have no effect.
  static const double seconds = [] {
    const char* text = std::getenv("TESSAROO_SERVICE_IDLE_SECONDS");
    if (!text || !*text) return kDefaultIdleSeconds;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be a number: "90s" stops at the "s" and is refused; "nan" fails both
    // comparisons.
    if (*end == '\0' && value >= 1 && value <= 86400) return value;
    std::cerr << "tessaroo-runner: TESSAROO_SERVICE_IDLE_SECONDS needs 1 to 86400, not \"" << printable(text)
              << "\"; the services quit after " << kDefaultIdleSeconds << " s without traffic\n";
    return kDefaultIdleSeconds;
  }();
  return seconds;
}

std::string serviceAddress() {
  const char* text = std::getenv("TESSAROO_SERVICE_ADDRESS");
  if (!text || !*text) return "";
  in_addr address{};
  if (::inet_pton(AF_INET, text, &address) == 1 && (ntohl(address.s_addr) >> 24) == 127) return text;
  std::cerr << "tessaroo-runner: TESSAROO_SERVICE_ADDRESS needs a loopback address (127.x.y.z), not \""
            << printable(text) << "\"; one is picked\n";
  return "";
}

std::string serviceStopped(const std::string& service, int waitStatus) {
  // Expects the raw status from waitpid() for a process that has ended; WEXITSTATUS means nothing
  // after a signal.
  const std::string how = WIFSIGNALED(waitStatus) ? "signal " + std::to_string(WTERMSIG(waitStatus))
                                                  : "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  return service + " has stopped (" + how + ")";
}

bool KeepAlive::due() {
  // A quarter of the limit, at most a second: several chances before the service would quit.
  const auto period = std::chrono::duration<double>(std::min(1.0, serviceIdleSeconds() / 4));
  const auto now = std::chrono::steady_clock::now();
  if (now - _last < period) return false;
  // Moves only when due, and to now: frequent asks don't postpone the next line, and a long gap
  // yields one, not a burst.
  _last = now;
  return true;
}

}  // namespace runner
