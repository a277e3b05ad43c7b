#pragma once
// Frames paced by what arrives: after every frame, while online play goes on (the online game scene
// runs, the game's client is not disconnected, or a command waits on a scripted player's answer),
// the next frame waits until its real time is due or sooner when the client's open socket or a
// player's pipe has something to read, so virtual time never runs ahead of the service's answers;
// outside online play frames run unpaced. Then every player's new lines are taken. On top of
// that, the bounded waits the online commands use. Every wait is bounded by real time (a hang
// guard). Main thread.

#include <functional>
#include <string>

#include "OnlineSession.h"

namespace runner::detail {

// After every frame, before the trace reads it.
void pace();
// Frames until the condition holds or `seconds` of real time have passed (a hang guard).
bool framesUntil(const std::function<bool()>& condition, double seconds = kAnswerSeconds);
// The first line the player heard, not waited for yet, that starts with `prefix`; "" when none
// comes.
std::string awaitHeard(Peer& peer, const std::string& prefix, double seconds = kAnswerSeconds);

}  // namespace runner::detail
