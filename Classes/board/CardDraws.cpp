#include "CardDraws.h"

namespace board {

namespace {

// Walks slots 1..last with the hand rules, the count starting at `count`: a wild card is refused
// when the hand holds a card of its pair, any other card once the count of its copies reaches 2.
bool handAdmits(const Hand& hand, int last, int card, int count) {
  if (count >= 2) return false;
  for (int i = 1; i <= last && i < kHandSlots; ++i) {
    const int held = hand.Card[i];
    if (isPlacingWild(card) && isPlacingWild(held)) return false;
    if (isRemovingWild(card) && isRemovingWild(held)) return false;
    if (held == card && ++count >= 2) return false;
  }
  return true;
}

// A uniform source meets an admissible number within a few dozen draws; the cap only guards
// against a source that never does, and then the lowest admissible number is taken.
constexpr int kMaxDraws = 100000;

template <typename Admits>
int drawAdmissible(const CardSource& draw, Admits admits) {
  int lowest = 0;
  for (int c = kLowestCard; c <= kHighestCard && lowest == 0; ++c) lowest = admits(c) ? c : 0;
  if (lowest == 0) return 0;
  for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
    const int c = draw();
    if (c >= kLowestCard && c <= kHighestCard && admits(c)) return c;
  }
  return lowest;
}

int cappedBoardCount(const BoardState& board, int card) {
  const int count = board.boardCount(card);
  return count > 2 ? 2 : count;
}

}  // namespace

bool dealAdmits(const Hand& hand, int slot, int card) { return handAdmits(hand, slot - 1, card, 0); }

bool humanAdmits(const BoardState& board, const Hand& hand, int card) {
  return handAdmits(hand, hand.size, card, cappedBoardCount(board, card));
}

bool computerAdmits(const BoardState& board, const Hand& hand, int card) {
  if (isWildCard(card)) return false;
  int count = cappedBoardCount(board, card);
  for (int i = 1; i <= hand.size && i < kHandSlots && count < 2; ++i) count += hand.Card[i] == card;
  return count < 2 && board.lowestFreeCell(card) != 0;
}

bool humanDrawEnds(const BoardState& board, int handSize) {
  return board.occupiedCount() > 96 - handSize;
}

bool computerDrawEnds(const BoardState& board, int handSize) {
  return board.occupiedNonCornerCount() > 96 - handSize;
}

int dealSlot(const Hand& hand, int slot, const CardSource& draw) {
  return drawAdmissible(draw, [&](int c) { return dealAdmits(hand, slot, c); });
}

int humanDraw(const BoardState& board, const Hand& hand, const CardSource& draw) {
  if (humanDrawEnds(board, hand.size)) return 0;
  return drawAdmissible(draw, [&](int c) { return humanAdmits(board, hand, c); });
}

int computerDraw(const BoardState& board, const Hand& hand, const CardSource& draw) {
  if (computerDrawEnds(board, hand.size)) return 0;
  return drawAdmissible(draw, [&](int c) { return computerAdmits(board, hand, c); });
}

}  // namespace board
