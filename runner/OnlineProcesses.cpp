#include "OnlineProcesses.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <random>

#include "OnlineWaits.h"
#include "ServiceSettings.h"
#include "StopRequest.h"
#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"
#include "online/PlayWithMultiPlayer.h"

#ifndef TESSAROO_ONLINE_PLAYER_BINARY
#define TESSAROO_ONLINE_PLAYER_BINARY ""
#endif

namespace runner::detail {

namespace {

using tessaroo::testing::ChildProcess;

// The session a scripted player asks the service to keep after a loss, as the game does.
constexpr int kRecoveryAllowance = 60;

struct PeerName {
  const char* name;
  const char* id;
  int seat;
};
const PeerName kPeers[] = {{"Bob", "bob", 2}, {"Carol", "carol", 3}, {"Dave", "dave", 4}};

// A fresh key for this run only; it goes to the service and the players by environment and to
// the game by its setting, and is never printed.
std::string freshKey() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) {
    const unsigned byte = device() & 0xffu;
    key += digits[byte >> 4];
    key += digits[byte & 15u];
  }
  return key;
}

// The game's own connection attempts, as usual, with the socket of the last one kept so that a
// frame can wait on it. A descriptor number outlives its socket (the client closes it on a sign-out
// or a loss, and the next open file may take the number), so the socket is known by its inode too
// and watched only while that number still names it. Written on the connect thread, read on the
// main thread.
struct DialledSocket {
  int descriptor = -1;
  ino_t inode = 0;
};
std::mutex dialledMutex;
DialledSocket dialled;

class WatchedConnector final : public Cloud::detail::Connector {
 public:
  int dial(const sockaddr_in& server) override {
    const int descriptor = Connector::dial(server);
    DialledSocket now;
    struct stat about {};
    if (descriptor >= 0 && ::fstat(descriptor, &about) == 0) now = DialledSocket{descriptor, about.st_ino};
    const std::lock_guard<std::mutex> lock(dialledMutex);
    dialled = now;
    return descriptor;
  }
};

}  // namespace

bool isPeerName(const std::string& name) {
  for (const PeerName& k : kPeers) {
    if (name == k.name) return true;
  }
  return false;
}

bool ensureService(std::string* why) {
  OnlineState& st = state();
  if (st.service) return true;
  if (st.serviceTried) {
    *why = "the multiplayer service is not available";
    return false;
  }
  st.serviceTried = true;
  st.apiKey = freshKey();
  st.secretKey = freshKey();
  cloud_testing::CloudServiceOptions options;
  options.apiKey = st.apiKey;
  options.secretKey = st.secretKey;
  // The game's keep-alives run on frame time; the service would judge them on real time.
  options.extraArgs = {"--keepalive-timeout", "off"};
  options.logPath = "/dev/null";  // the service's own lines would cut into the trace
  options.idleExitSeconds = serviceIdleSeconds();
  options.address = serviceAddress();
  auto service = std::make_unique<cloud_testing::CloudServiceProcess>(options);
  std::string error;
  if (!service->start(&error)) {
    // Nothing online can be played from here on: the run stops where the cause is.
    *why = "the multiplayer service could not start: " + error;
    st.news.push_back(*why);
    requestStop(*why);
    return false;
  }
  Cloud::Client::setLookupEndpoint(service->lookupUrl());
  PlayWithMultiPlayer::setServiceKeys(st.apiKey, st.secretKey);
  // The game's client, made before the game makes it, with its connections watched.
  Cloud::detail::Seams seams;
  seams.ticker = Cloud::detail::makeEngineTicker();
  seams.connector = std::make_unique<WatchedConnector>();
  Cloud::detail::initializeWith(st.apiKey, st.secretKey, "", std::move(seams));
  st.service = std::move(service);
  std::string layoutError;
  st.layoutLoaded = board::loadLayout(board::kLayoutFile, st.layout, layoutError);
  st.news.push_back("multiplayer service ready on a loopback address");
  return true;
}

Peer* ensurePeer(const std::string& name, std::string* why) {
  OnlineState& st = state();
  if (Peer* p = peerNamed(name)) {
    if (p->up) return p;
    *why = name + " has gone";
    return nullptr;
  }
  const PeerName* known = nullptr;
  for (const PeerName& k : kPeers) {
    if (name == k.name) known = &k;
  }
  if (!known) return *why = "no scripted player is called " + name + " (Bob, Carol or Dave)", nullptr;
  if (!ensureService(why)) return nullptr;
  if (std::string(TESSAROO_ONLINE_PLAYER_BINARY).empty()) return *why = "no scripted player in this build", nullptr;
  auto peer = std::make_unique<Peer>();
  peer->name = known->name;
  peer->id = known->id;
  peer->seat = known->seat;
  ChildProcess::Options spawn;
  spawn.argv = {TESSAROO_ONLINE_PLAYER_BINARY, st.service->address()};
  spawn.environment = {"CLOUD_API_KEY=" + st.apiKey, "CLOUD_SECRET_KEY=" + st.secretKey};
  spawn.logPath = "/dev/null";
  std::string error;
  if (peer->process.spawn(spawn, &error) != ChildProcess::Spawn::kStarted) {
    return *why = name + " did not start (" + error + ")", nullptr;
  }
  peer->up = true;
  Peer* p = peer.get();
  st.peers.push_back(std::move(peer));
  tell(*p, "allowance " + std::to_string(kRecoveryAllowance));
  tell(*p, "connect " + p->id);
  const std::string connected = awaitHeard(*p, "connect ");
  if (connected != "connect 0 0") return *why = name + " could not connect (" + connected + ")", nullptr;
  p->signedIn = true;
  return p;
}

void pauseProcess(Peer& peer) {
  ::kill(peer.process.pid(), SIGSTOP);
  peer.paused = true;
}

void resumeProcess(Peer& peer) {
  ::kill(peer.process.pid(), SIGCONT);
  peer.paused = false;
}

void killProcess(Peer& peer) {
  if (peer.paused) ::kill(peer.process.pid(), SIGCONT);
  peer.process.kill();
  peer.stopped = true;
  peer.up = false;
  peer.paused = false;
}

void tell(Peer& peer, const std::string& line) { peer.process.writeLine(line); }

int watchedClientSocket() {
  DialledSocket last;
  {
    const std::lock_guard<std::mutex> lock(dialledMutex);
    last = dialled;
  }
  struct stat about {};
  if (last.descriptor < 0 || ::fstat(last.descriptor, &about) != 0) return -1;
  return S_ISSOCK(about.st_mode) && about.st_ino == last.inode ? last.descriptor : -1;
}

std::vector<std::string> watchService() {
  static KeepAlive keepAlive;
  OnlineState& st = state();
  if (!st.service || !keepAlive.due() || st.service->keepAlive()) return {};
  const std::string why = serviceStopped("the multiplayer service", st.service->exitStatus());
  st.service.reset();
  requestStop(why);
  return {why};
}

void stopProcesses() {
  OnlineState& st = state();
  for (auto& p : st.peers) {
    if (p->process.pid() <= 0) continue;
    if (p->paused) ::kill(p->process.pid(), SIGCONT);
    p->process.writeLine("quit");
    p->process.closeStdin();
    if (!p->process.waitExit(5.0)) p->process.kill();
    p->process.closePipes();
    p->up = false;
  }
  if (Cloud::Client::getInstance()) Cloud::Client::terminate();
  st.service.reset();
}

}  // namespace runner::detail
