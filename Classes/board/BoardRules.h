#pragma once
// The rules of the board game as plain functions over a plain board state. Both game scenes
// (against the computer and online) keep one BoardState beside their nodes and call these, so
// the same move gives the same result everywhere. Nothing here touches the engine.

#include <cstdint>
#include <string>

namespace board {

// [SECTION] Cells and cards

constexpr int kBoardCells = 100;
// Per-cell arrays are indexed by cell number; 0 and 101..119 stay empty so that a walk that
// steps off the top of the board finds nothing there.
constexpr int kCellSlots = 120;
constexpr int kSeatSlots = 10;  // index = seat, 1..4 used
constexpr int kHandSlots = 10;  // index = slot, 1..NoOfCards used
constexpr int kLowestCard = 1;
constexpr int kHighestCard = 52;
constexpr int kLineLength = 5;
constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 4;
constexpr int kMinHandSize = 2;  // with one slot a lone removing wild card could stall a turn
constexpr int kMaxHandSize = kHandSlots - 1;

// Name of the four corner cells; it has no card number.
extern const char* const kCornerName;

constexpr bool isOnBoard(int cell) { return cell >= 1 && cell <= kBoardCells; }
constexpr bool isCornerCell(int cell) { return cell == 1 || cell == 10 || cell == 91 || cell == 100; }
constexpr int rowOf(int cell) { return (cell - 1) / 10 + 1; }
constexpr int columnOf(int cell) { return (cell - 1) % 10 + 1; }

constexpr bool isPlacingWild(int card) { return card == 11 || card == 37; }
constexpr bool isRemovingWild(int card) { return card == 24 || card == 50; }
constexpr bool isWildCard(int card) { return isPlacingWild(card) || isRemovingWild(card); }

// A seat's colour, three 8-bit components; a cell's owner is recognised by it.
struct Rgb {
  std::uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(Rgb a, Rgb b2) { return a.r == b2.r && a.g == b2.g && a.b == b2.b; }
  friend bool operator!=(Rgb a, Rgb b2) { return !(a == b2); }
};
constexpr Rgb kWhite{255, 255, 255};

// [SECTION] Board state

// What the rules know of each cell. Tag and IsStar come from the layout; the rest change with moves.
struct BoardState {
  int Tag[kCellSlots] = {};          // card number shown on the cell; 0 on corners
  bool IsStar[kCellSlots] = {};      // the cell's card name is the corner name
  bool IsOccupied[kCellSlots] = {};  // a chip or a corner holds the cell
  Rgb Owner[kCellSlots];             // tint of the owner overlay; white while free
  bool InLine[kCellSlots] = {};      // the cell is part of a completed line

  // Sets the cards (tags[1..100], star flags) and marks the four corners occupied.
  void setUp(const int tags[kCellSlots], const bool stars[kCellSlots]);

  int occupiedCount() const;           // cells 1..100, corners included
  int occupiedNonCornerCount() const;  // cells 1..100 but 1, 10, 91, 100
  // How many occupied cells show `card`.
  int boardCount(int card) const;
  // Lowest free cell showing `card`, 0 when there is none.
  int lowestFreeCell(int card) const;

  // Places a chip of `colour` on a free cell. False (and no change) when the cell is off the
  // board or already held.
  bool place(int cell, Rgb colour);
  // Takes a chip off; false (and no change) unless the cell holds a chip that is in no line
  // and is not a corner.
  bool remove(int cell);
};

// [SECTION] Moves

// A chip of the mover may go on `cell` with `card`: the cell is free and shows the card, or the
// card is a placing wild card.
bool canPlace(const BoardState& board, int card, int cell);
// With a removing wild card, `cell` holds a chip of another colour than `own` that is no corner
// and in no completed line (a line is permanent).
bool canRemove(const BoardState& board, Rgb own, int card, int cell);
// An ordinary card whose cells are all occupied; wild cards are never dead.
bool isDeadCard(const BoardState& board, int card);
// A removing wild card with something to remove.
bool hasRemovalTarget(const BoardState& board, Rgb own);

// [SECTION] Seats and turns

enum GameResultValue : int {
  kGameRunning = 0,
  kHumanWon = 1,
  kHumanLost = 2,
  kTeamWon = 3,
  kTeamLost = 4,
  kNoMoreCards = 10,
};

struct SeatTable {
  int NoOfPlayers = kMinPlayers;
  int NoOfCards = 7;
  int LinesToWin = 2;
  std::string PlayerName[kSeatSlots];
  Rgb PlayerColor[kSeatSlots];
  Rgb MarkerColor[kSeatSlots];
  std::string ChipImage[kSeatSlots];
};

// Seats for a table of `totalPlayers` (kept within 2..4 so the turn never reaches a seat that
// has no name or colour) with `handSize` cards (kept within kMinHandSize..kMaxHandSize).
SeatTable makeSeats(int totalPlayers, int handSize, const std::string& userName);
// The seat after `current`, wrapping after `noOfPlayers`.
int nextSeat(int current, int noOfPlayers);
// The result once a seat (or, with four players, a team: 1+3 against 2+4) holds `linesToWin`
// lines; kGameRunning while nobody does. `lines` is indexed by seat.
int resultFor(const int lines[kSeatSlots], int noOfPlayers, int linesToWin, int myPlayer);

}  // namespace board
