#pragma once
// The online side of the game's runner: the stand-in multiplayer service on a loopback address
// of its own, started with fresh keys the first time an online scene shows (or an online command
// runs); up to three scripted players (Bob, Carol, Dave), each a real client in a process of its
// own that keeps its own view of the table; the online game's moves, lines and result in the
// trace, in the game's terms; and the commands with which a scenario plays every side:
//
//   await-text "TEXT" [SECONDS]      frames until a label reads TEXT
//   online-peer NAME join            NAME connects and sits at the game's table (Bob at seat 2,
//                                    Carol at 3, Dave at 4); once the table is full, play starts
//   online-peer NAME create          NAME founds a table of two (X design) and waits in it
//   online-peer NAME move [CELL]     NAME's move on its turn: a card of its hand (on CELL)
//   online-peer NAME chat "TEXT"     NAME writes a chat line
//   online-peer NAME leave           NAME leaves the table and signs out
//   online-peer NAME pause|resume    NAME's process is stopped and continued (a device asleep)
//   online-peer NAME stop            NAME's process is killed (a device gone)
//   online-opponent ...              the same for Bob
//   online-drop you|NAME             the service drops that player's connection; the step ends
//                                    once the player has recovered its session
//   online-move                      the player's move on their turn, by taps
//   online-chat "TEXT"               the player writes a chat line through the chat panel
//   online-play [MOVES]              every seat moves in turn until the result (at most MOVES)
//   online-raw on|off                the raw message texts beside the trace's game lines
//
// After every move, once it has reached every player, the trace prints each player's table
// checksum ("checksums after move N: You 1f.., Bob 1f.."); a paused or stopped player shows as
// such. While the client or a scripted player is active, a frame waits until its real time is
// due or something arrives on the client's socket or a player's pipe, so virtual time never runs
// ahead of the service's answers; every wait is bounded. Main thread.

namespace runner {

class Scenario;
class Trace;

// Before the engine starts: the commands and the trace's additions (nothing is started yet).
void installOnlineHooks(Trace& trace, Scenario& scenario);
// Before the engine shuts down: the scripted players sign out and end, the client goes, the
// service stops.
void stopOnlineServices();

}  // namespace runner
