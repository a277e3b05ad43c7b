#pragma once
// Completed lines: five cells in a row, a column or a diagonal that hold the mover's colour or
// are corners and belong to no earlier line.

#include <array>

#include "BoardRules.h"

namespace board {

enum class LineKind { None, Row, Column, DiagonalNine, DiagonalEleven };

struct Line {
  LineKind kind = LineKind::None;
  // In marking order: the played cell and the cells behind it, then those ahead of it.
  std::array<int, kLineLength> cells{};
  bool found() const { return kind != LineKind::None; }
};

// The first line through `cell`, just played, trying the row, the column, the step-9 diagonal
// and the step-11 diagonal in that order. `row` and `column` are the played cell's. The mover's
// colour is the played cell's owner colour. Where more than five cells line up, the line is the
// played cell with up to four cells behind it, made up to five with cells ahead of it.
Line findLine(const BoardState& board, int cell, int row, int column);
inline Line findLine(const BoardState& board, int cell) {
  return findLine(board, cell, rowOf(cell), columnOf(cell));
}

// Marks the line's cells: in a line, owned by `mover` (corners take the colour too).
void markLine(BoardState& board, const Line& line, Rgb mover);

const char* lineKindName(LineKind kind);

}  // namespace board
