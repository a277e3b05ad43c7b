#pragma once
// The processes behind online play: the stand-in multiplayer service on a loopback address of its
// own, started with fresh keys the first time it is needed (the game's client is made then too,
// with its connections watched so a frame can wait on its socket), and the scripted players, each
// the multiplayer tests' player program in a process of its own, started and connected when a
// scenario first names it. All of them last until stopProcesses() at the end of the run. Main
// thread, but for the client's connect thread, which records the socket it dials.

#include <string>

#include "OnlineSession.h"

namespace runner::detail {

// The service, started once; false with `why` when it did not start (it is not tried again).
bool ensureService(std::string* why);
// The scripted player of that name (Bob, Carol or Dave), started and connected on first use;
// nullptr with `why` when it cannot be, or has gone.
Peer* ensurePeer(const std::string& name, std::string* why);
// The player's process is stopped and continued (a device asleep), or killed (a device gone).
void pauseProcess(Peer& peer);
void resumeProcess(Peer& peer);
void killProcess(Peer& peer);
// A line to the player's program.
void tell(Peer& peer, const std::string& line);
// The descriptor of the game's client's last connection, -1 before the first.
int watchedClientSocket();
// The scripted players sign out and end, the client goes, the service stops.
void stopProcesses();

}  // namespace runner::detail
