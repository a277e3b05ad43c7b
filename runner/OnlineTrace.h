#pragma once
// The online game in the trace, in the game's terms, as the game against the computer tells its
// own: after every frame the lines of what changed at the table (the game's start with its seed,
// seats, teams and board, the player's own chips, completed lines, the board after every move
// before the turn label it changes, the result with each seat's moves and lines, the board at the
// end), the wording shared by every online line (cells, cards, the raw message beside a line when
// asked), and the checksum lines: after a move, once it has reached every listening player, each
// player's table checksum beside the scene's. What it keeps of the last frame lives as long as the
// run; main thread.

#include <string>
#include <vector>

#include "board/BoardRules.h"

namespace runner {
class Trace;
}

namespace runner::detail {

// The lines of what changed in the online game since the last frame.
std::vector<std::string> gameLines();

// "7C" for a card, "45 (7C)" for a cell with its card.
std::string cardText(int card);
std::string cellText(const board::BoardState& b, int cell);
// The line, with the raw message text beside it when the scenario asked for it.
std::string withRaw(const std::string& line, const std::string& text);

// Waits (bounded) until every listening player holds the table the scene holds, then prints
// the board and every player's checksum; an error text when they still differ.
std::string printChecksums(Trace& trace, const std::string& when);
// The same after the game's last move ("after move N"), without the board: the move's own lines
// showed it.
std::string printMoveChecksums(Trace& trace);

}  // namespace runner::detail
