#pragma once
// What an online scene that goes leaves to the next one: a client that ends disconnected. The
// client refuses `disconnect` while a connect or recovery attempt runs, and that attempt would
// otherwise complete after the scene has gone and leave a connection that no scene uses (the
// next scene's `connect` is then refused). The outcome of such an attempt is taken here and a
// connection it made is closed. Main thread only, like the client's listener calls.

#include "multiplayer/Client.h"

namespace online {

// Disconnects the client for a leaving scene; while an attempt runs, waits for its outcome.
void leaveClient();

// True while an attempt that a leaving scene could not stop has not reported yet.
bool handoverPending();

// Takes the outcome of that attempt (closing the connection it made); false when no such attempt
// is awaited or the result answers a later request (a refusal, `bad_request`).
bool takeHandoverOutcome(int result);

// Stands in as the client's connection listener once the scene is destroyed.
Cloud::ConnectionRequestListener* handoverListener();

}  // namespace online
