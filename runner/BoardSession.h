#pragma once
// Plays the game against the computer that is running in the headless engine to its result:
// the human's moves are chosen by chooseHumanMove and injected as taps, the computer seats
// move on their own timers. Prints to the trace each move, each completed line and the result,
// and the board with the human's hand and whose turn it is at the start, after every move and
// at the end. Main thread; steps the engine itself.

namespace runner {

class Trace;

struct BoardSessionReport {
  int result = 0;  // the game's GameResult, 0 when it did not end in time
  int humanMoves = 0;
  int computerMoves = 0;
  int lines = 0;
  double seconds = 0;  // virtual time played
};

// Waits (up to 5 s of frames) for the game scene to be the running scene, then plays it until
// its result popup shows or `maxSeconds` of virtual time have passed (whatever the frame rate).
// True when the popup shows.
bool playBoardGame(Trace& trace, double maxSeconds = 900, BoardSessionReport* report = nullptr);

}  // namespace runner
