/*
 * Folds a table's state into one 64-bit number, so that devices holding the same board, turn and
 * outcome get the same value. The scene overloads pass on to the model, whose board, current seat
 * and outcome feed the hashing overload. The outcome names the winning seat or team, since a win
 * or loss as one device sees it would differ between devices.
 */
#include "online/TableChecksum.h"

#include <cstdio>

#include "online/PlayWithMultiPlayer.h"
#include "online/TableRules.h"

namespace online {

namespace {
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void mix(std::uint64_t& h, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    // Shifting takes the low byte first, so the result does not depend on the host's byte order.
    h ^= (v >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
}
}  // namespace

std::uint64_t tableChecksum(const board::BoardState& board, int currentSeat, int outcome) {
  std::uint64_t h = kFnvOffset;
  for (int cell = 1; cell <= board::kBoardCells; ++cell) {
    const board::Rgb owner = board.Owner[cell];
    mix(h, static_cast<std::uint32_t>(board.Tag[cell]));
    mix(h, (board.IsOccupied[cell] ? 1u : 0u) | (board.InLine[cell] ? 2u : 0u));
    mix(h, (std::uint32_t{owner.r} << 16) | (std::uint32_t{owner.g} << 8) | owner.b);
  }
  mix(h, static_cast<std::uint32_t>(currentSeat));
  mix(h, static_cast<std::uint32_t>(outcome));
  return h;
}

int tableOutcome(const int lines[board::kSeatSlots], int seats, int linesToWin, bool noMoreCards) {
  if (noMoreCards) return board::kNoMoreCards;
  if (board::resultFor(lines, seats, linesToWin, 1) == board::kGameRunning) return 0;
  // Partners add up their lines: with two lines to win, one each for seats 1 and 3 gives 113.
  if (seats == 4) return lines[1] + lines[3] >= linesToWin ? kSeatWon + 13 : kSeatWon + 24;
  for (int s = 1; s <= seats && s <= board::kMaxPlayers; ++s) {
    if (lines[s] >= linesToWin) return kSeatWon + s;
  }
  return kSeatWon;
}

int tableOutcome(const PlayWithMultiPlayer& game) { return tableOutcome(game.table()); }

std::uint64_t tableChecksum(const PlayWithMultiPlayer& game) { return tableChecksum(game.table()); }

int tableOutcome(const TableRules& table) { return table.tableOutcome(); }

std::uint64_t tableChecksum(const TableRules& table) {
  return tableChecksum(table.board(), table.currentSeat(), table.tableOutcome());
}

std::string checksumText(std::uint64_t checksum) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
  return text;
}

}  // namespace online
