#pragma once
// The scenario commands with which a scenario plays every side of an online game:
//
//   await-text "TEXT" [SECONDS]      frames until a label reads TEXT, for SECONDS of virtual time
//                                    at most (default 15, up to 120)
//   online-peer NAME join            NAME connects and sits at the game's table (Bob at seat 2,
//                                    Carol at 3, Dave at 4); once the table is full, play starts
//   online-peer NAME create          NAME founds a table of two (X design) and waits in it
//   online-peer NAME move [CELL]     NAME's move on its turn: a card of its hand (on CELL)
//   online-peer NAME chat "TEXT"     NAME writes a chat line
//   online-peer NAME leave           NAME leaves the table and signs out (a later join or create
//                                    signs it in again, at a table it sees afresh)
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
// Each runs frames until its effect has reached every player (bounded) and says why when it did
// not; its arguments are checked as the scenario is read. Added once before the scenario is read;
// main thread.

namespace runner {
class Scenario;
class Trace;
}  // namespace runner

namespace runner::detail {

void addOnlineCommands(Trace& trace, Scenario& scenario);

}  // namespace runner::detail
