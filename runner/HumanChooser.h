#pragma once
// A simple move chooser for the human seat: completes a line when it can, otherwise builds
// on the longest run of its own chips, removes an opponent's chip next to the opponent's
// longest run with a removing wild card, and throws a dead card away. Works on the rules'
// board state only, so the runner and the tests can play whole games through taps.

#include "board/BoardRules.h"
#include "board/CardDraws.h"

namespace runner {

struct HumanMove {
  enum class Kind { None, Place, Remove, Discard };
  Kind kind = Kind::None;
  int slot = 0;  // hand slot to tap, 1..hand size
  int cell = 0;  // cell to tap for Place and Remove
};

HumanMove chooseHumanMove(const board::BoardState& board, const board::Hand& hand, board::Rgb own);

const char* moveKindName(HumanMove::Kind kind);

}  // namespace runner
