#include "OnlineWaits.h"

#include <poll.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "OnlinePeers.h"
#include "OnlineProcesses.h"
#include "OnlineScene.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"

namespace runner::detail {

namespace {

using engine::Headless;
using tessaroo::testing::ChildProcess;
using Clock = std::chrono::steady_clock;

// When the last frame ended, in real time: the next one is due a frame interval later.
Clock::time_point lastFrame = Clock::now();

// The client talks to the service in every state but disconnected: it dials, waits for an
// answer, keeps the connection alive or recovers it.
bool clientActive() {
  Cloud::Client* c = Cloud::Client::getInstance();
  return c && c->getState() != Cloud::ConnectionState::disconnected;
}

// Commands waiting on a scripted player's answer: its frames are paced too, so the virtual time
// the wait takes is the real time the answer took.
int peerWaits = 0;

// Takes what every scripted player has written so far, without waiting.
void readPeers() {
  for (auto& p : state().peers) {
    if (!p->up) continue;
    std::string line;
    for (;;) {
      const ChildProcess::Read r = p->process.readLine(line, Clock::time_point{});
      if (r == ChildProcess::Read::kLine) {
        hear(*p, line);
        continue;
      }
      if (r == ChildProcess::Read::kClosed) {
        p->up = false;
        p->process.waitExit(1.0);  // reaped now, not a zombie until the run ends
        if (!p->stopped) state().news.push_back(p->name + " has gone");
      }
      break;
    }
  }
}

}  // namespace

void pace() {
  OnlineState& st = state();
  // Frames run as fast as they can outside online play; inside it they take real time, as on a
  // device, or virtual time would run ahead of the service's answers.
  if (st.service && (runningGame() || clientActive() || peerWaits > 0)) {
    std::vector<pollfd> watched;
    const int socket = clientActive() ? watchedClientSocket() : -1;
    if (socket >= 0) watched.push_back(pollfd{socket, POLLIN, 0});
    for (auto& p : st.peers) {
      const int out = p->up && !p->paused ? p->process.outputDescriptor() : -1;
      if (out >= 0) watched.push_back(pollfd{out, POLLIN, 0});
    }
    const auto period = std::chrono::duration<double>(Headless::frameInterval());
    const Clock::time_point due = lastFrame + std::chrono::duration_cast<Clock::duration>(period);
    // To the nanosecond: at a thousand frames a second a frame is due in less than a millisecond.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - Clock::now()).count();
    if (left > 0) {
      const timespec wait{static_cast<std::time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
      ::ppoll(watched.data(), watched.size(), &wait, nullptr);  // pacing the frames, as a display would
    }
  }
  readPeers();
  lastFrame = Clock::now();
}

bool framesUntil(const std::function<bool()>& condition, double seconds) {
  const Clock::time_point deadline = tessaroo::testing::deadlineAfter(seconds);
  bool ok = condition();
  while (!ok && Clock::now() < deadline && !Headless::hasEnded()) {
    Headless::stepFrame();
    ok = condition();
  }
  return ok;
}

std::string awaitHeard(Peer& peer, const std::string& prefix, double seconds) {
  std::string found;
  struct Waiting {
    Waiting() { ++peerWaits; }
    ~Waiting() { --peerWaits; }
  } waiting;
  framesUntil(
      [&] {
        for (auto it = peer.heard.begin(); it != peer.heard.end(); ++it) {
          if (it->rfind(prefix, 0) == 0) {
            found = *it;
            peer.heard.erase(it);
            return true;
          }
        }
        return !peer.up;
      },
      seconds);
  return found;
}

}  // namespace runner::detail
