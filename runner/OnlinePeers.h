#pragma once
// The scripted players (Bob, Carol, Dave) as a scenario plays them: what each one's listeners hear
// (told in the trace in the game's terms, its own table following every move it receives) and what
// each one does at the game's table: joins it or opens one, moves on its turn with a card of its
// own hand, chats and leaves. Each step sends lines to the player's program and waits, bounded,
// for its answers. The players live in the shared online state; main thread.

#include <string>

#include "OnlineSession.h"

namespace runner {
class Trace;
}

namespace runner::detail {

// A line the player's program wrote.
void hear(Peer& peer, const std::string& raw);
// The players that can hear the table now: seated, running, not paused.
bool peerListening(const Peer& p);

// The steps of `online-peer NAME ...`: "" when done, else why not.
std::string peerJoin(Peer& peer);
std::string peerCreate(Peer& peer);
std::string peerLeave(Peer& peer, Trace& trace);
std::string peerChat(Peer& peer, const std::string& text, Trace& trace);
// The player's move on its turn, on `cellArg` when given ("" for its own choice); then every
// player's checksum.
std::string peerMove(Peer& peer, const std::string& cellArg, Trace& trace);

}  // namespace runner::detail
