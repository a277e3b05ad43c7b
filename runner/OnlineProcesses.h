#pragma once
// The processes behind online play: the stand-in multiplayer service on a loopback address of its
// own, started with fresh keys the first time it is needed (the game's client is made then too,
// with its connections watched so a frame can wait on its open socket), and the scripted players, each
// the multiplayer tests' player program in a process of its own, started and connected when a
// scenario first names it. All of them last until stopProcesses() at the end of the run. Main
// thread, but for the client's connect thread, which records the socket it dials.

#include <string>
#include <vector>

#include "OnlineSession.h"

namespace runner::detail {

// Whether a scripted player of that name exists (Bob, Carol or Dave).
bool isPeerName(const std::string& name);
// The service, started once; false with `why` when it did not start (it is not tried again, the
// trace says why and the run stops).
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
// After every frame: the service is kept alive while the session lasts; one that has stopped all
// the same is reaped, told in the returned line, and ends the run.
std::vector<std::string> watchService();
// The descriptor of the game's client's connection while it is open; -1 before the first and
// once the client has closed it (a sign-out, a loss), until the next one is dialled.
int watchedClientSocket();
// The scripted players sign out and end, the client goes, the service stops.
void stopProcesses();

}  // namespace runner::detail
