#include "HumanChooser.h"

#include "board/Sequences.h"

namespace runner {

namespace {

// The longest run through `cell` of cells that hold `colour` or are corners and are in no line,
// over the four directions (the cell itself counted as held).
int runThrough(const board::BoardState& b, int cell, board::Rgb colour) {
  static const int kSteps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};  // (row, column) steps
  const int row = board::rowOf(cell), column = board::columnOf(cell);
  int best = 0;
  for (const auto& step : kSteps) {
    int run = 1;
    for (int sign : {-1, 1}) {
      for (int k = 1; k < board::kLineLength; ++k) {
        const int r = row + sign * k * step[0], c = column + sign * k * step[1];
        if (r < 1 || r > 10 || c < 1 || c > 10) break;
        const int n = (r - 1) * 10 + c;
        if (!b.IsOccupied[n] || b.InLine[n] || (b.Owner[n] != colour && !b.IsStar[n])) break;
        ++run;
      }
    }
    if (run > best) best = run;
  }
  return best;
}

// Placing on `cell`: a completed line scores far above any run.
int placementScore(const board::BoardState& b, int cell, board::Rgb own) {
  board::BoardState after = b;
  after.place(cell, own);
  if (board::findLine(after, cell).found()) return 1000;
  return runThrough(after, cell, own) * 10 - cell / 50;
}

}  // namespace

HumanMove chooseHumanMove(const board::BoardState& b, const board::Hand& hand, board::Rgb own) {
  HumanMove best;
  int bestScore = -1;
  int deadSlot = 0;
  for (int slot = 1; slot <= hand.size; ++slot) {
    const int card = hand.Card[slot];
    if (board::isRemovingWild(card)) {
      for (int n = 1; n <= board::kBoardCells; ++n) {
        if (!board::canRemove(b, own, card, n)) continue;
        // Worth it only against a run of three or more.
        const int score = runThrough(b, n, b.Owner[n]) >= 3 ? runThrough(b, n, b.Owner[n]) * 9 : -1;
        if (score > bestScore) bestScore = score, best = HumanMove{HumanMove::Kind::Remove, slot, n};
      }
      continue;
    }
    if (board::isDeadCard(b, card)) {
      if (deadSlot == 0) deadSlot = slot;
      continue;
    }
    for (int n = 1; n <= board::kBoardCells; ++n) {
      if (!board::canPlace(b, card, n)) continue;
      // A placing wild card is kept for a cell no ordinary card of the hand reaches.
      const int score = placementScore(b, n, own) - (board::isPlacingWild(card) ? 15 : 0);
      if (score > bestScore) bestScore = score, best = HumanMove{HumanMove::Kind::Place, slot, n};
    }
  }
  if (deadSlot != 0 && (best.kind == HumanMove::Kind::None || bestScore < 10)) {
    return HumanMove{HumanMove::Kind::Discard, deadSlot, 0};
  }
  return best;
}

const char* moveKindName(HumanMove::Kind kind) {
  switch (kind) {
    case HumanMove::Kind::Place:
      return "place";
    case HumanMove::Kind::Remove:
      return "remove";
    case HumanMove::Kind::Discard:
      return "discard";
    case HumanMove::Kind::None:
      break;
  }
  return "none";
}

}  // namespace runner
