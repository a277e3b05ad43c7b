#include "Sequences.h"

namespace board {

namespace {

struct Direction {
  LineKind kind;
  int step;
};

constexpr Direction kDirections[] = {
    {LineKind::Row, 1},
    {LineKind::Column, 10},
    {LineKind::DiagonalNine, 9},
    {LineKind::DiagonalEleven, 11},
};

// The geometry test keeps a run from leaving its row or column or wrapping across the board's
// left or right edge; `previous` is the cell visited just before in the same half.
bool fitsGeometry(LineKind kind, int n, int previous, bool backwards, int row, int column) {
  switch (kind) {
    case LineKind::Row:
      return rowOf(n) == row;
    case LineKind::Column:
      return columnOf(n) == column;
    case LineKind::DiagonalNine:
      return rowOf(n) != rowOf(previous);
    case LineKind::DiagonalEleven:
      if (rowOf(n) == rowOf(previous)) return false;
      return backwards ? columnOf(n) < columnOf(previous) : columnOf(n) > columnOf(previous);
    case LineKind::None:
      break;
  }
  return false;
}

// `previous` is 0 for the played cell itself, which needs no geometry test.
bool qualifies(const BoardState& board, Rgb mover, LineKind kind, int n, int previous,
               bool backwards, int row, int column) {
  if (!isOnBoard(n) || !board.IsOccupied[n]) return false;
  if (board.Owner[n] != mover && !board.IsStar[n]) return false;
  if (board.InLine[n]) return false;
  return previous == 0 || fitsGeometry(kind, n, previous, backwards, row, column);
}

}  // namespace

Line findLine(const BoardState& board, int cell, int row, int column) {
  Line line;
  if (!isOnBoard(cell)) return line;
  const Rgb mover = board.Owner[cell];
  for (const Direction& d : kDirections) {
    int count = 0;
    std::array<int, kLineLength> cells{};
    // Back half: the played cell itself, then one, two, ... steps back.
    int previous = 0;
    for (int n = cell; count < kLineLength; n -= d.step) {
      if (n < 1) break;
      if (!qualifies(board, mover, d.kind, n, previous, true, row, column)) break;
      cells[count++] = n;
      previous = n;
    }
    // Forward half, compared first with the played cell.
    previous = cell;
    for (int n = cell + d.step; count < kLineLength; n += d.step) {
      if (n > kBoardCells) break;
      if (!qualifies(board, mover, d.kind, n, previous, false, row, column)) break;
      cells[count++] = n;
      previous = n;
    }
    if (count == kLineLength) {
      line.kind = d.kind;
      line.cells = cells;
      return line;
    }
  }
  return line;
}

void markLine(BoardState& board, const Line& line, Rgb mover) {
  if (!line.found()) return;
  for (int n : line.cells) {
    board.InLine[n] = true;
    board.Owner[n] = mover;
  }
}

const char* lineKindName(LineKind kind) {
  switch (kind) {
    case LineKind::Row:
      return "row";
    case LineKind::Column:
      return "column";
    case LineKind::DiagonalNine:
    case LineKind::DiagonalEleven:
      return "diagonal";
    case LineKind::None:
      break;
  }
  return "none";
}

}  // namespace board
