#pragma once
// Card draws. The game keeps no deck: a card is a random number 1..52, drawn again while it
// breaks a limit on the copies already showing among the occupied cells and the human's hand.
// Every draw first checks that some number is admissible, so no draw repeats without bound.

#include <functional>

#include "BoardRules.h"

namespace board {

// Yields uniform random card numbers 1..52; the scenes pass the engine's seedable source.
using CardSource = std::function<int()>;

// The human's hand: Card[1..size] are the slots' card numbers.
struct Hand {
  int Card[kHandSlots] = {};
  int size = 0;
};

// The deal of slot k: at most two copies of a number among slots 1..k-1 and at most one card of
// each wild pair; the board is not consulted.
int dealSlot(const Hand& hand, int slot, const CardSource& draw);

// The human's replacement draw: 0 when the game must end for lack of cards (more than
// 96 - hand size cells occupied, corners included, or no number admissible). The card leaving
// the slot is still in `hand` and counts.
int humanDraw(const BoardState& board, const Hand& hand, const CardSource& draw);

// A computer seat's draw: never a wild card; 0 when the game must end for lack of cards (more
// than 96 - hand size non-corner cells occupied, or no number admissible). A number is
// admissible only while a free cell shows it, so the drawn card always has a cell.
int computerDraw(const BoardState& board, const Hand& hand, const CardSource& draw);

// The limits, exposed for tests and the online game.
bool dealAdmits(const Hand& hand, int slot, int card);
bool humanAdmits(const BoardState& board, const Hand& hand, int card);
bool computerAdmits(const BoardState& board, const Hand& hand, int card);
bool humanDrawEnds(const BoardState& board, int handSize);
bool computerDrawEnds(const BoardState& board, int handSize);

}  // namespace board
