#pragma once
// The online side of the game's runner: the stand-in multiplayer service on a loopback address
// of its own, started with fresh keys the first time an online scene shows (or an online command
// runs); a second player, Bob, a real client in a process of its own; the online game's moves,
// lines and result in the trace; and the commands with which a scenario plays both sides:
//
//   await-text "TEXT" [SECONDS]     frames (paced like a device's) until a label reads TEXT
//   online-opponent join            Bob connects and is matched to the table waiting for him
//   online-opponent create          Bob founds a table of two (X design) and waits in it
//   online-opponent move [CELL]     Bob places a chip (on CELL, else on his best free cell)
//   online-opponent chat "TEXT"     Bob writes a chat line
//   online-opponent leave           Bob leaves the table and signs out
//   online-move                     the player's move on their turn, by taps
//   online-chat "TEXT"              the player writes a chat line through the chat panel
//   online-play [MOVES]             both sides move in turn until the result (at most MOVES)
//
// While an online game runs, frames are paced (a few milliseconds of real time each) so that the
// service's answers arrive as they would on a device; every wait is bounded. Main thread.

namespace runner {

class Scenario;
class Trace;

// Before the engine starts: the commands and the trace's additions (nothing is started yet).
void installOnlineHooks(Trace& trace, Scenario& scenario);
// Before the engine shuts down: Bob signs out and ends, the client goes, the service stops.
void stopOnlineServices();

}  // namespace runner
