#pragma once
// The online side of the game's runner, as the rest of the runner calls it: the stand-in
// multiplayer service on a loopback address of its own, started the first time an online scene
// shows (or an online command runs); up to three scripted players (Bob, Carol, Dave), each a real
// client in a process of its own that keeps its own view of the table; the online game's moves,
// lines, result and checksums in the trace, in the game's terms; and the commands with which a
// scenario plays every side (OnlineCommands.h lists them).
//
// The parts, one a file: OnlineProcesses (the service and the players' processes), OnlinePeers
// (the scripted players), OnlineCommands (the scenario commands), OnlineTrace (the online trace
// lines and checksums), OnlineWaits (frames paced by the client's socket and the players' pipes),
// OnlineScene (the game's online scenes), OnlineSession (the state they share). Main thread.

namespace runner {

class Scenario;
class Trace;

// Before the engine starts: the commands and the trace's additions (nothing is started yet).
void installOnlineHooks(Trace& trace, Scenario& scenario);
// Before the engine shuts down: the scripted players sign out and end, the client goes, the
// service stops.
void stopOnlineServices();

}  // namespace runner
