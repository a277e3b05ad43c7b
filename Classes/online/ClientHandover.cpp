/*
 * Lets a leaving scene end its connection even when a connect attempt is still running.
 * leaveClient remembers the client in that case, and the attempt's result, passed to
 * takeHandoverOutcome by handoverListener or another caller, closes whatever connection was made.
 */
#include "ClientHandover.h"

#include "engine/engine.h"

namespace online {

namespace {

// The client whose attempt is awaited; a client made anew since has no such attempt.
Cloud::Client* pendingClient = nullptr;

class HandoverListener : public Cloud::ConnectionRequestListener {
 public:
  void onConnectDone(int result, int) override { takeHandoverOutcome(result); }
};

}  // namespace

void leaveClient() {
  Cloud::Client* c = Cloud::Client::getInstance();
  if (!c) return;
  c->disconnect();
  const int state = c->getState();
  if (state == Cloud::ConnectionState::connecting || state == Cloud::ConnectionState::recovering) {
    engine::log("Online: leaving during a connect attempt, the client disconnects when it ends");
    pendingClient = c;
  }
}

// The saved pointer is only compared, never dereferenced, so it may outlive its client.
bool handoverPending() { return pendingClient != nullptr && pendingClient == Cloud::Client::getInstance(); }

bool takeHandoverOutcome(int result) {
  if (!handoverPending() || result == Cloud::ResultCode::bad_request) return false;
  // Cleared before the disconnect below, so a callback arriving during that call finds nothing
  // pending.
  pendingClient = nullptr;
  if (result == Cloud::ResultCode::success || result == Cloud::ResultCode::success_recovered) {
    if (Cloud::Client* c = Cloud::Client::getInstance()) c->disconnect();
  }
  return true;
}

Cloud::ConnectionRequestListener* handoverListener() {
  static HandoverListener listener;
  return &listener;
}

}  // namespace online
