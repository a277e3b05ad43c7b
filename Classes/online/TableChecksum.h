#pragma once
// A short digest of what every device at an online table must agree on after each move: every
// cell's card, chip owner and line mark, whose turn it is and the outcome. Tests and the runner
// compare it across devices; it is not sent on the wire.

#include <cstdint>
#include <string>

#include "board/BoardRules.h"

class PlayWithMultiPlayer;

namespace online {
class TableRules;
}

namespace online {

// FNV-1a over cells 1..100 (card, occupied, owner colour, in-line), then the turn and outcome.
std::uint64_t tableChecksum(const board::BoardState& board, int currentSeat, int outcome);
// The game's digest. Its outcome is the table's, not this device's: a won game and the same game
// lost on the other devices give one value (see tableOutcome).
std::uint64_t tableChecksum(const PlayWithMultiPlayer& game);

// 0 while the game runs; board::kNoMoreCards; kSeatGone + the seat whose player left the table;
// otherwise kSeatWon + the winning seat, or, with four players, kSeatWon + 13 or kSeatWon + 24 for
// the team of seats 1 and 3 or of seats 2 and 4.
constexpr int kSeatWon = 100;
constexpr int kSeatGone = 200;
int tableOutcome(const PlayWithMultiPlayer& game);
// The same outcome from the seats' completed lines, for a table kept without a scene.
int tableOutcome(const int lines[board::kSeatSlots], int seats, int linesToWin, bool noMoreCards);

// The same for the model alone (the scene's values are the model's).
std::uint64_t tableChecksum(const TableRules& table);
int tableOutcome(const TableRules& table);

// The digest as 16 lower-case hex digits.
std::string checksumText(std::uint64_t checksum);

}  // namespace online
