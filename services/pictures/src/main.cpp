// picture-host: the stand-in for the social network's picture host (see README.md).
//
// Binds one HTTP port on a loopback address, prints one ready line on standard output, serves
// until it is told to stop, and exits 0. Exit 2: bad flags; exit 3: the port could not be bound.

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "PictureHost.h"

namespace {

struct Options {
  std::string address = "127.0.0.1";
  int port = 0;
  double idleExitSeconds = 300.0;
  bool exitOnStdinEof = false;
  pictures::HostOptions host;
};

int usage(const std::string& why) {
  std::fprintf(stderr, "picture-host: %s\n", why.c_str());
  std::fprintf(stderr,
               "usage: picture-host [--address 127.x.y.z] [--port N] [--user ID]... [--any-user]\n"
               "                    [--idle-exit S] [--exit-on-stdin-eof]\n");
  return 2;
}

bool loopback(const std::string& address) {
  in_addr a{};
  if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

// The whole text must be a number: "5s" leaves end on the "s" and fails, and NaN fails both
// comparisons. The upper bound keeps the later conversion to clock ticks in range. out is
// overwritten even on failure.
bool readDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0' && out >= 0 && out < 1e7;
}

// Reads standard input until its end (each line counts as activity); then stops the host.
void watchStdin(pictures::PictureHost& host) {
  char buffer[512];
  while (!host.stopping()) {
    pollfd p{0, POLLIN, 0};
    // A bounded wait, so that a stop from elsewhere is noticed within about 100 ms though no input
    // comes; a blocking read would hold up the join in main.
    int ready = ::poll(&p, 1, 100);
    if (ready <= 0) continue;
    ssize_t n = ::read(0, buffer, sizeof buffer);
    // A read error ends the host just as the end of input does.
    if (n <= 0) {
      host.requestStop("end of standard input");
      return;
    }
    host.touch();
  }
}

void watchIdle(pictures::PictureHost& host, double seconds) {
  const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  while (!host.stopping()) {
    if (std::chrono::steady_clock::now() - host.lastActivity() > limit) {
      host.requestStop("idle");
      return;
    }
    // Unlike a plain sleep, this returns early on a stop, so the final join need not wait out the
    // interval.
    host.pause(100);
  }
}

void watchSignals(pictures::PictureHost& host, const sigset_t& set) {
  const timespec tick{0, 100 * 1000 * 1000};
  while (!host.stopping()) {
    // Times out every 100 ms to look at stopping() again. The set must already be blocked: a
    // blocked signal stays pending until it is taken here, even one sent before this thread
    // started.
    if (::sigtimedwait(&set, nullptr, &tick) > 0) host.requestStop("signal");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the argument after the flag and moves i past it, so the loop does not read the value
    // as a flag; false when the flag comes last.
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--address") {
      if (!value(v) || !loopback(v)) return usage("--address must be a dotted IPv4 address in 127.0.0.0/8");
      options.address = v;
    } else if (flag == "--port") {
      char* end = nullptr;
      if (!value(v)) return usage("--port needs a value");
      long port = std::strtol(v.c_str(), &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return usage("bad --port");
      options.port = static_cast<int>(port);
    } else if (flag == "--user") {
      if (!value(v) || v.empty() || v.size() > pictures::kMaxUidLength) return usage("bad --user");
      options.host.users.push_back(v);
    } else if (flag == "--any-user") {
      options.host.anyUser = true;
    } else if (flag == "--idle-exit") {
      if (!value(v) || !readDouble(v, options.idleExitSeconds)) return usage("bad --idle-exit");
    } else if (flag == "--exit-on-stdin-eof") {
      options.exitOnStdinEof = true;
    } else {
      return usage("unknown flag " + flag);
    }
  }

  // Signals are taken by one watcher thread; block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  // Threads inherit this mask. With one thread left unblocked, a SIGTERM could be delivered there
  // and end the process without the orderly stop below.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  pictures::PictureHost host(options.host);
  httplib::Server server;
  host.install(server);

  int port = options.port;
  // Port 0 lets the system choose; the chosen port replaces the 0, since the ready line must name
  // the real one. Binding happens before the listener thread starts, so a failure can still be
  // answered with exit code 3.
  bool bound = port == 0 ? (port = server.bind_to_any_port(options.address)) > 0
                         : server.bind_to_port(options.address, port);
  if (!bound) {
    std::printf("picture-host bind-failed\n");
    std::fflush(stdout);
    return 3;
  }
  std::thread listener([&server] { server.listen_after_bind(); });
  // server.stop() reaches only a server that runs: an early stop (stdin closed at once) would
  // otherwise leave the listener accepting for ever. Say ready once it runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server.is_running()) {
    std::printf("picture-host bind-failed\n");
    std::fflush(stdout);
    server.stop();
    listener.join();
    return 3;
  }
  std::printf("picture-host ready address=%s port=%d\n", options.address.c_str(), port);
  // Standard output to a pipe is buffered in blocks, so without the flush a parent waiting for
  // this line would not see it.
  std::fflush(stdout);

  std::thread signalWatcher([&host, &signals] { watchSignals(host, signals); });
  std::thread stdinWatcher;
  if (options.exitOnStdinEof) stdinWatcher = std::thread([&host] { watchStdin(host); });
  std::thread idleWatcher;
  // A limit of 0 turns the idle exit off.
  if (options.idleExitSeconds > 0) idleWatcher = std::thread([&host, &options] { watchIdle(host, options.idleExitSeconds); });

  const std::string reason = host.waitForStop();
  std::fprintf(stderr, "picture-host: stopping (%s)\n", reason.c_str());
  // Ends listen_after_bind, without which the join below would not return. The watchers leave
  // their loops by themselves once stopping() is true, and all are joined before host and options,
  // which they hold by reference, go out of scope.
  server.stop();
  listener.join();
  signalWatcher.join();
  if (stdinWatcher.joinable()) stdinWatcher.join();
  if (idleWatcher.joinable()) idleWatcher.join();
  return 0;
}
