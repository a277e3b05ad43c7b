#pragma once
// A short digest of what every device at an online table must agree on after each move: every
// cell's card, chip owner and line mark, whose turn it is and the result. Tests and the runner
// compare it across devices; it is not sent on the wire.

#include <cstdint>
#include <string>

#include "board/BoardRules.h"

class PlayWithMultiPlayer;

namespace online {

// FNV-1a over cells 1..100 (card, occupied, owner colour, in-line), then the turn and result.
std::uint64_t tableChecksum(const board::BoardState& board, int currentSeat, int gameResult);
std::uint64_t tableChecksum(const PlayWithMultiPlayer& game);

// The digest as 16 lower-case hex digits.
std::string checksumText(std::uint64_t checksum);

}  // namespace online
