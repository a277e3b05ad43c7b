/*
 * Records which chips stand on the board and answers from that which moves are allowed, whose turn
 * follows and who has won. setUp comes first, since it resets the whole state. canPlace and
 * canRemove judge a move with its card; place and remove then change the state and check the cell
 * alone, so a caller needs both steps. Completed lines are not searched for here: InLine is only
 * read, and line counts are passed in.
 */
#include "BoardRules.h"

#include <algorithm>

namespace board {

const char* const kCornerName = "Card_Star";

void BoardState::setUp(const int tags[kCellSlots], const bool stars[kCellSlots]) {
  *this = BoardState();
  for (int n = 1; n <= kBoardCells; ++n) {
    Tag[n] = tags[n];
    IsStar[n] = stars[n];
  }
  // Corners are held from the start, though their owner stays white, so no chip can be placed on
  // them.
  for (int corner : {100, 91, 10, 1}) IsOccupied[corner] = true;
}

int BoardState::occupiedCount() const {
  int count = 0;
  for (int n = 1; n <= kBoardCells; ++n) count += IsOccupied[n] ? 1 : 0;
  return count;
}

int BoardState::occupiedNonCornerCount() const {
  int count = 0;
  for (int n = 1; n <= kBoardCells; ++n) count += (IsOccupied[n] && !isCornerCell(n)) ? 1 : 0;
  return count;
}

int BoardState::boardCount(int card) const {
  int count = 0;
  for (int n = 1; n <= kBoardCells; ++n) count += (IsOccupied[n] && Tag[n] == card) ? 1 : 0;
  return count;
}

int BoardState::lowestFreeCell(int card) const {
  for (int n = 1; n <= kBoardCells; ++n) {
    if (!IsOccupied[n] && Tag[n] == card) return n;
  }
  return 0;
}

bool BoardState::place(int cell, Rgb colour) {
  if (!isOnBoard(cell) || IsOccupied[cell]) return false;
  IsOccupied[cell] = true;
  Owner[cell] = colour;
  return true;
}

bool BoardState::remove(int cell) {
  // The owner is not compared here; that a player does not take an own chip is up to canRemove.
  if (!isOnBoard(cell) || !IsOccupied[cell] || InLine[cell] || IsStar[cell] || isCornerCell(cell)) {
    return false;
  }
  IsOccupied[cell] = false;
  Owner[cell] = kWhite;
  return true;
}

bool canPlace(const BoardState& board, int card, int cell) {
  if (!isOnBoard(cell) || board.IsOccupied[cell]) return false;
  return isPlacingWild(card) || board.Tag[cell] == card;
}

bool canRemove(const BoardState& board, Rgb own, int card, int cell) {
  if (!isRemovingWild(card) || !isOnBoard(cell)) return false;
  // A corner is occupied and its white owner differs from a seat's colour, so without the corner
  // tests it would pass as a foreign chip.
  return board.IsOccupied[cell] && board.Owner[cell] != own && !board.IsStar[cell] &&
         !isCornerCell(cell) && !board.InLine[cell];
}

bool isDeadCard(const BoardState& board, int card) {
  if (isWildCard(card)) return false;
  return board.lowestFreeCell(card) == 0;
}

bool hasRemovalTarget(const BoardState& board, Rgb own) {
  for (int n = 1; n <= kBoardCells; ++n) {
    // Either removing wild card gives the same answer, as canRemove uses the number only to tell
    // the kind of card; 24 stands for both.
    if (canRemove(board, own, 24, n)) return true;
  }
  return false;
}

SeatTable makeSeats(int totalPlayers, int handSize, const std::string& userName) {
  SeatTable seats;
  seats.NoOfPlayers = std::clamp(totalPlayers, kMinPlayers, kMaxPlayers);
  seats.NoOfCards = std::clamp(handSize, kMinHandSize, kMaxHandSize);
  // After the clamp 3 is the only odd count, so three players need one line, and two or four need
  // two.
  seats.LinesToWin = (seats.NoOfPlayers % 2 == 1) ? 1 : 2;

  const Rgb red{255, 0, 0}, green{0, 255, 0}, yellow{245, 245, 0};
  seats.PlayerName[1] = userName;
  seats.PlayerName[2] = "Computer 1";
  seats.PlayerName[3] = "Computer 2";
  seats.PlayerName[4] = "Computer 3";
  seats.PlayerColor[1] = red;
  seats.PlayerColor[2] = green;
  seats.PlayerColor[3] = yellow;
  seats.PlayerColor[4] = green;
  seats.ChipImage[1] = "Card_Complete_1.png";
  seats.ChipImage[2] = "Card_Complete_2.png";
  seats.ChipImage[3] = "Card_Complete_3.png";
  seats.ChipImage[4] = "Card_Complete_2.png";
  for (int s = 1; s <= kMaxPlayers; ++s) seats.MarkerColor[s] = kWhite;
  // Four players play as two teams, 1 and 3 against 2 and 4; partners share colour and chip.
  if (seats.NoOfPlayers == 4) {
    // Owners are told apart by colour alone. With red for seats 1 and 3, canRemove refuses a
    // partner's chip just as it refuses an own one.
    seats.PlayerColor[3] = red;
    seats.ChipImage[3] = "Card_Complete_1.png";
  }
  return seats;
}

int nextSeat(int current, int noOfPlayers) {
  int next = current + 1;
  // With four seats, 4 leads to 5 and so back to 1. A current seat of 0 or below also leads to
  // seat 1.
  if (next > noOfPlayers || next < 1) next = 1;
  return next;
}

int resultFor(const int lines[kSeatSlots], int noOfPlayers, int linesToWin, int myPlayer) {
  if (noOfPlayers == 4) {
    // Partners' lines add up: one line each for seats 1 and 3 reaches a target of 2. `myPlayer`
    // plays no part here; the team of seats 1 and 3 is always the winning side.
    if (lines[1] + lines[3] >= linesToWin) return kTeamWon;
    if (lines[2] + lines[4] >= linesToWin) return kTeamLost;
    return kGameRunning;
  }
  // Seats are tried in ascending order, so if two have reached the target the lower one decides
  // the result.
  for (int s = 1; s <= noOfPlayers && s < kSeatSlots; ++s) {
    if (lines[s] >= linesToWin) return s == myPlayer ? kHumanWon : kHumanLost;
  }
  return kGameRunning;
}

}  // namespace board
