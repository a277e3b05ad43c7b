/*
 * Keeps one player's copy of a table and advances it only through moves. Received moves are
 * checked and then applied, while the player's own go from choose to play without those checks;
 * both paths meet in apply, which updates board, lines, turn and move count. setUp has to run
 * first, since until then there are no seats and moves are refused. The end of the game comes
 * either from completed lines or from a failed draw, and the checksum reflects which.
 */
#include "OnlinePeerTable.h"

#include "board/Sequences.h"
#include "online/OnlineText.h"
#include "online/TableChecksum.h"

namespace runner {

void PeerTable::setUp(const board::BoardLayout& layout, int design, int players, int seat, unsigned seed) {
  *this = PeerTable{};
  const int handSize = players == 2 ? 7 : 6;
  _table = board::makeSeats(players, handSize, "");
  _seats = _table.NoOfPlayers;
  _seat = seat;
  // Two or four seats need two lines to win, three seats need one.
  _linesToWin = _seats % 2 == 0 ? 2 : 1;
  layout.fillState(design, _board);
  _random.seed(seed);
  _hand.size = _table.NoOfCards;
  // Starts equal to the real hand size; lowerDeck changes only this threshold, never the number of
  // slots held.
  _deckHand = _hand.size;
  const board::CardSource draw = [this] {
    return std::uniform_int_distribution<int>(board::kLowestCard, board::kHighestCard)(_random);
  };
  for (int s = 1; s <= _hand.size; ++s) _hand.Card[s] = board::dealSlot(_hand, s, draw);
}

std::string PeerTable::receive(int senderSeat, int seat, int cell, int type, int number) {
  if (!ready()) return "no table yet";
  // With 5 moves applied, numbers 1 to 5 are copies, 6 is next and 7 is ahead; 0 skips both tests.
  // This precedes the game-over test so that a repeated final move still counts as a copy.
  if (number > 0 && number <= _moves) return kCopy;
  if (number > _moves + 1) return "a move ahead of the game";
  if (_over) return "the game is over";
  if (seat != senderSeat || seat < 1 || seat > _seats) return "not the sender's seat";
  if (seat != _currentSeat) return "not that seat's turn";
  const bool fits = type == online::kMovePlace    ? board::isOnBoard(cell) && !_board.IsOccupied[cell]
                    : type == online::kMoveRemove ? board::canRemove(_board, _table.PlayerColor[seat], 24, cell)
                    : type == online::kMoveDiscard && cell == 0;
  if (!fits) return "the move does not fit the board";
  apply(seat, cell, type);
  _lastMover = seat;
  endIfMoverCannotDraw();
  return "";
}

std::string PeerTable::receiveHand(int senderSeat, int seat, const std::vector<int>& cards, bool valid) {
  if (!ready()) return "";  // the deal, sent before this player's table exists
  if (seat != senderSeat || seat < 1 || seat > _seats) return "not the sender's seat";
  if (!valid || static_cast<int>(cards.size()) > _hand.size) return "not a hand of this table";
  int held = 0;
  for (int c : cards) held += c != 0 ? 1 : 0;
  // Before the first move a hand is the deal, never short for want of cards.
  if (_moves > 0 && !_over && held < _hand.size) {
    // The seat is remembered, so a short hand arriving before its move still ends the game once
    // receive records that seat as the last mover.
    _outOfCardsSeat = seat;
    endIfMoverCannotDraw();
  }
  return "";
}

// The mover draws on its own device; every device holds the same board and judges that draw's
// threshold itself, as the game scene does.
void PeerTable::endIfMoverCannotDraw() {
  if (_over) return;
  if (board::humanDrawEnds(_board, _deckHand) || (_outOfCardsSeat != 0 && _outOfCardsSeat == _lastMover)) {
    _noMoreCards = true;
    _over = true;
  }
}

PeerMove PeerTable::choose() const {
  PeerMove move;
  if (!ready() || _over || _currentSeat != _seat) return move;
  for (int s = 1; s <= _hand.size; ++s) {
    const int card = _hand.Card[s];
    // Wild cards are passed over here, so one leaves the hand only through the discard loop below.
    if (card == 0 || board::isWildCard(card)) continue;
    const int cell = _board.lowestFreeCell(card);
    if (cell != 0) return PeerMove{online::kMovePlace, cell, s, card};
  }
  for (int s = 1; s <= _hand.size; ++s) {
    if (_hand.Card[s] != 0) return PeerMove{online::kMoveDiscard, 0, s, _hand.Card[s]};
  }
  return move;
}

void PeerTable::play(const PeerMove& move) {
  if (move.type == 0 || _over) return;
  apply(_seat, move.cell, move.type);
  _lastMover = _seat;
  if (move.slot < 1 || move.slot > _hand.size) return;
  const board::CardSource draw = [this] {
    return std::uniform_int_distribution<int>(board::kLowestCard, board::kHighestCard)(_random);
  };
  // The online game's threshold counts the corners; the computer's own draw would not.
  _hand.Card[move.slot] = board::humanDrawEnds(_board, _deckHand) ? 0 : board::computerDraw(_board, _hand, draw);
  // When the move itself has won, _noMoreCards stays false, so the checksum's outcome rests on the
  // lines alone.
  if (_hand.Card[move.slot] == 0 && !_over) {
    _noMoreCards = true;
    _over = true;
  }
}

void PeerTable::apply(int seat, int cell, int type) {
  _lastLine.clear();
  ++_moves;
  _currentSeat = seat;
  if (type == online::kMovePlace) {
    _board.place(cell, _table.PlayerColor[seat]);
    const board::Line line = board::findLine(_board, cell);
    if (line.found()) {
      board::markLine(_board, line, _table.PlayerColor[seat]);
      _lines[seat] += 1;
      _lastLine.assign(line.cells.begin(), line.cells.end());
    }
    // Passes false because the draw is judged only after the move. Returning early leaves the turn
    // with the winning seat, which the checksum includes.
    if (online::tableOutcome(_lines, _seats, _linesToWin, false) != 0) {
      _over = true;
      return;
    }
  } else if (type == online::kMoveRemove) {
    _board.remove(cell);
  }
  _currentSeat = board::nextSeat(_currentSeat, _seats);
}

std::uint64_t PeerTable::checksum() const {
  return online::tableChecksum(_board, _currentSeat, online::tableOutcome(_lines, _seats, _linesToWin, _noMoreCards));
}

// Slots count from 1, so Card[0] is left out; empty slots stay in the list as 0.
std::vector<int> PeerTable::hand() const { return std::vector<int>(_hand.Card + 1, _hand.Card + 1 + _hand.size); }

}  // namespace runner
