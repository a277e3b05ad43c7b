#pragma once
// Plays the game against the computer that is running in the headless engine to its result:
// the human's moves are chosen by chooseHumanMove and injected as taps, the computer seats
// move on their own timers. Prints to the trace each move, each completed line and the result,
// and the board with the human's hand and whose turn it is at the start, after every move and
// at the end. Main thread; steps the engine itself.

#include <string>

#include "board/BoardRules.h"

namespace runner {

class Trace;

struct BoardSessionReport {
  int result = 0;  // the game's GameResult, 0 when it did not end in time
  int humanMoves = 0;
  int computerMoves = 0;
  int seatMoves[board::kSeatSlots] = {};  // by seat, discards included
  int lines = 0;                          // every seat's
  double seconds = 0;                     // virtual time played
};

// Waits (up to 5 s of frames) for the game scene to be the running scene, then plays it until
// its result popup shows or `maxSeconds` of virtual time have passed (whatever the frame rate).
// While it plays, the trace asks it for the moves after every frame, so that a move comes
// before what followed from it. "" when the popup shows, else what went wrong ("no game is
// running").
std::string playBoardGame(Trace& trace, double maxSeconds = 900, BoardSessionReport* report = nullptr);

}  // namespace runner
