// The rules on a nearly full board: the computer's move (draw, cell, line check) and the line
// check through every cell, each beside a baseline of one plain pass over the cells.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"

namespace {

using namespace board;

// 84 non-corner chips of three colours, few lines: the board late in a game.
BoardState nearlyFullBoard() {
  int tags[kCellSlots] = {};
  bool stars[kCellSlots] = {};
  std::vector<int> deck;
  for (int c = kLowestCard; c <= kHighestCard; ++c) {
    if (!isWildCard(c)) deck.push_back(c);
  }
  int next = 0;
  for (int n = 1; n <= kBoardCells; ++n) {
    if (isCornerCell(n)) {
      stars[n] = true;
    } else {
      tags[n] = deck[next++ % deck.size()];
    }
  }
  BoardState b;
  b.setUp(tags, stars);
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {245, 245, 0}};
  std::mt19937 gen(3);
  int placed = 0;
  for (int n = 1; n <= kBoardCells && placed < 84; ++n) {
    if (b.IsOccupied[n] || n % 11 == 5) continue;
    b.place(n, colours[gen() % 3]);
    ++placed;
  }
  return b;
}

void BM_BaselineCellPass(benchmark::State& state) {
  const BoardState b = nearlyFullBoard();
  for (auto _ : state) benchmark::DoNotOptimize(b.occupiedCount());
}
BENCHMARK(BM_BaselineCellPass);

void BM_ComputerMoveNearlyFull(benchmark::State& state) {
  const BoardState start = nearlyFullBoard();
  Hand hand;
  hand.size = 6;
  for (int i = 1; i <= 6; ++i) hand.Card[i] = i;
  std::mt19937 gen(9);
  const CardSource draw = [&] { return std::uniform_int_distribution<int>(1, 52)(gen); };
  for (auto _ : state) {
    BoardState b = start;
    const int c = computerDraw(b, hand, draw);
    const int n = b.lowestFreeCell(c);
    if (n != 0) {
      b.place(n, Rgb{0, 255, 0});
      benchmark::DoNotOptimize(findLine(b, n));
    }
  }
}
BENCHMARK(BM_ComputerMoveNearlyFull);

void BM_LineCheckEveryCellNearlyFull(benchmark::State& state) {
  const BoardState b = nearlyFullBoard();
  for (auto _ : state) {
    int found = 0;
    for (int n = 1; n <= kBoardCells; ++n) {
      if (b.IsOccupied[n] && !isCornerCell(n)) found += findLine(b, n).found();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 84);
}
BENCHMARK(BM_LineCheckEveryCellNearlyFull);

}  // namespace

BENCHMARK_MAIN();
