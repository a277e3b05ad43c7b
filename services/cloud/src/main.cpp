// cloud-service: the stand-in multiplayer cloud service. Flags and control commands are
// described in services/cloud/README.md.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "Server.h"

namespace {

// The returned 2 becomes the process's exit status, because main returns whatever this returns. A
// failed bind exits with 3 instead.
int usage(const std::string& why) {
  std::fprintf(stderr, "cloud-service: %s\n(see services/cloud/README.md for the flags)\n", why.c_str());
  return 2;
}

// The whole text must be a number from 0 to 1e7. The empty check is needed because strtod consumes
// nothing there and leaves end on the terminator, which would look like success. Writing the test
// as !(v >= 0) also refuses "nan", for which each comparison is false, and "inf" fails the upper
// limit. On failure out keeps its value.
bool parseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= 0) || v > 1e7) return false;
  out = v;
  return true;
}

// Zero is accepted: CloudServiceProcess passes 0 for both ports and reads the real numbers from
// the ready line.
bool parsePort(const std::string& text, uint16_t& out) {
  long long v = 0;
  if (!cloudsvc::parseInt(text, 0, 65535, v)) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  cloudsvc::ServerOptions options;
  // A fresh seed per run, unless --seed replaces it below. The keys are likewise read from the
  // environment first, so a flag overrides them.
  options.world.seed = std::random_device{}();
  if (const char* key = std::getenv("CLOUD_API_KEY")) options.world.apiKey = key;
  if (const char* key = std::getenv("CLOUD_SECRET_KEY")) options.world.secretKey = key;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Takes the next argument and moves i past it, so the loop's own ++i lands on the following
    // flag. It returns false at the end of the list.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--exit-on-stdin-eof") {
      options.exitOnStdinEof = true;
    } else if (flag == "--verbose") {
      options.verbose = true;
    } else if (!value(v)) {
      // A value is taken before the flag's name is looked up, so a misspelt last flag ends here,
      // while one followed by another argument reaches "unknown flag" below. Flags without a value
      // must be tested above this branch.
      return usage(flag.rfind("--", 0) == 0 ? "flag " + flag + " needs a value or is unknown" : "unexpected argument " + flag);
    } else if (flag == "--address") {
      options.address = v;
    } else if (flag == "--lookup-port") {
      if (!parsePort(v, options.lookupPort)) return usage("bad --lookup-port");
    } else if (flag == "--control-port") {
      if (!parsePort(v, options.controlPort)) return usage("bad --control-port");
    } else if (flag == "--api-key") {
      options.world.apiKey = v;
    } else if (flag == "--secret-key") {
      options.world.secretKey = v;
    } else if (flag == "--recovery-allowance") {
      double s = 0;
      if (v == "client") options.world.recoveryAllowance.reset();
      else if (parseSeconds(v, s)) options.world.recoveryAllowance = s;
      else return usage("bad --recovery-allowance");
    } else if (flag == "--keepalive-timeout") {
      // Zero is refused, since a connection timeout of 0 means none; "off" is the way to ask for
      // that.
      double s = 0;
      if (v == "client") options.world.keepAlive = cloudsvc::WorldConfig::KeepAlive::Client;
      else if (v == "off") options.world.keepAlive = cloudsvc::WorldConfig::KeepAlive::Off;
      else if (parseSeconds(v, s) && s > 0) {
        options.world.keepAlive = cloudsvc::WorldConfig::KeepAlive::Fixed;
        options.world.keepAliveSeconds = s;
      } else {
        return usage("bad --keepalive-timeout");
      }
    } else if (flag == "--auth-timeout") {
      if (!parseSeconds(v, options.world.authTimeout) || options.world.authTimeout <= 0) return usage("bad --auth-timeout");
    } else if (flag == "--max-clock-skew") {
      double s = 0;
      if (v == "off") options.world.maxClockSkew.reset();
      else if (parseSeconds(v, s)) options.world.maxClockSkew = s;
      else return usage("bad --max-clock-skew");
    } else if (flag == "--idle-exit") {
      if (!parseSeconds(v, options.idleExitSeconds)) return usage("bad --idle-exit");
    } else if (flag == "--max-clients") {
      long long n = 0;
      if (!cloudsvc::parseInt(v, 1, 100000, n)) return usage("bad --max-clients");
      options.maxClients = static_cast<size_t>(n);
    } else if (flag == "--seed") {
      char* end = nullptr;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0') return usage("bad --seed");
      options.world.seed = static_cast<uint32_t>(n);
    } else {
      return usage("unknown flag " + flag);
    }
  }
  if (options.world.apiKey.empty() || options.world.secretKey.empty())
    return usage("the API key and the secret key are needed (CLOUD_API_KEY, CLOUD_SECRET_KEY or the flags)");
  std::string bad = cloudsvc::checkLoopback(options.address);
  if (!bad.empty()) return usage("refusing to bind: " + bad);

  cloudsvc::Server server(options);
  std::string error;
  if (!server.bind(&error)) {
    std::fprintf(stderr, "cloud-service: %s\n", error.c_str());
    // CloudServiceProcess compares this exact line to tell a taken address, which it retries
    // elsewhere, from other failures.
    std::printf("cloud-service bind-failed\n");
    std::fflush(stdout);
    return 3;
  }
  std::printf("%s\n", server.readyLine().c_str());
  // Stdout is fully buffered when it is a pipe, so without the flush a waiting parent would not
  // see the line while run() is busy.
  std::fflush(stdout);
  return server.run();
}
