// The draw limits: copies among the occupied cells and the hand, the wild-card pair limits, no
// wild cards for the computer, the end for lack of cards, and no draw that repeats without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"

namespace board {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// A layout that meets the invariants: the 48 board cards twice over the non-corner cells.
void setUpBoard(BoardState& board) {
  int tags[kCellSlots] = {};
  bool stars[kCellSlots] = {};
  int next = 0;
  std::vector<int> deck;
  for (int c = kLowestCard; c <= kHighestCard; ++c) {
    if (!isWildCard(c)) deck.push_back(c);
  }
  for (int n = 1; n <= kBoardCells; ++n) {
    if (isCornerCell(n)) {
      stars[n] = true;
    } else {
      tags[n] = deck[next++ % deck.size()];
    }
  }
  board.setUp(tags, stars);
}

// Draws from a script first, then from a seeded generator; counts the draws made.
struct Source {
  std::deque<int> script;
  std::mt19937 gen{7};
  int draws = 0;
  CardSource fn() {
    return [this] {
      ++draws;
      if (!script.empty()) {
        int c = script.front();
        script.pop_front();
        return c;
      }
      return std::uniform_int_distribution<int>(kLowestCard, kHighestCard)(gen);
    };
  }
};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUpBoard(board);
    hand.size = 7;
  }
  void holdHand(std::vector<int> cards) {
    hand.size = static_cast<int>(cards.size());
    for (int i = 0; i < hand.size; ++i) hand.Card[i + 1] = cards[i];
  }
  // Fills free non-corner cells, lowest first, until `count` of them are occupied.
  void occupyNonCorners(int count) {
    for (int n = 1; n <= kBoardCells && board.occupiedNonCornerCount() < count; ++n) {
      if (!board.IsOccupied[n]) board.place(n, kGreen);
    }
  }
  BoardState board;
  Hand hand;
  Source source;
};

TEST_F(DrawTest, DealRedrawsAThirdCopyAndASecondWildOfAPair) {
  holdHand({5, 5, 37, 24, 0, 0, 0});
  source.script = {5, 11, 50, 24, 9};
  EXPECT_EQ(dealSlot(hand, 5, source.fn()), 9);
  EXPECT_EQ(source.draws, 5);
}

TEST_F(DrawTest, DealDoesNotLookAtTheBoard) {
  occupyNonCorners(90);
  holdHand({0, 0, 0, 0, 0, 0, 0});
  source.script = {board.Tag[2]};
  EXPECT_EQ(dealSlot(hand, 1, source.fn()), board.Tag[2]);
}

TEST_F(DrawTest, HumanDrawCountsTheBoardAndTheCardLeavingItsSlot) {
  // Card 5 was just played on one of its cells while the other is free; slot 1 still holds it.
  const int cell = board.lowestFreeCell(5);
  board.place(cell, kRed);
  holdHand({5, 1, 2, 3, 4, 6, 7});
  source.script = {5, 5, 8};
  EXPECT_EQ(humanDraw(board, hand, source.fn()), 8);
  EXPECT_FALSE(humanAdmits(board, hand, 5));
}

TEST_F(DrawTest, HumanDrawRefusesTheSamePairAfterAWildCard) {
  holdHand({11, 1, 2, 3, 24, 6, 7});
  for (int c : {11, 37, 24, 50}) EXPECT_FALSE(humanAdmits(board, hand, c)) << c;
  holdHand({1, 2, 3, 4, 5, 6, 7});
  for (int c : {11, 37, 24, 50}) EXPECT_TRUE(humanAdmits(board, hand, c)) << c;
}

TEST_F(DrawTest, HumanDrawEndsWhenTheBoardIsTooFull) {
  holdHand({1, 2, 3, 4, 5, 6, 7});
  occupyNonCorners(85);  // 89 occupied with the corners
  EXPECT_NE(humanDraw(board, hand, source.fn()), 0);
  occupyNonCorners(86);  // 90 occupied
  EXPECT_EQ(humanDraw(board, hand, source.fn()), 0);
  holdHand({1, 2, 3, 4, 5, 6});  // six cards allow one more
  EXPECT_NE(humanDraw(board, hand, source.fn()), 0);
}

TEST_F(DrawTest, ComputerDrawEndsLaterThanTheHumans) {
  holdHand({1, 2, 3, 4, 5, 6, 7});
  occupyNonCorners(89);
  EXPECT_NE(computerDraw(board, hand, source.fn()), 0);
  occupyNonCorners(90);
  EXPECT_EQ(computerDraw(board, hand, source.fn()), 0);
}

TEST_F(DrawTest, ComputerNeverDrawsAWildCardAndAlwaysHasACell) {
  holdHand({1, 2, 3, 4, 5, 6, 7});
  source.script = {11, 24, 37, 50, 12};
  const int c = computerDraw(board, hand, source.fn());
  EXPECT_EQ(c, 12);
  EXPECT_NE(board.lowestFreeCell(c), 0);
}

TEST_F(DrawTest, ComputerDrawEndsInsteadOfLoopingWhenNothingIsAdmissible) {
  // Leave seven free cells whose twins are occupied and give the human exactly those cards:
  // every number is then at its limit although the end test does not fire.
  std::vector<int> keepFree;
  for (int n = 2; n <= kBoardCells && keepFree.size() < 7; ++n) {
    if (!isCornerCell(n)) keepFree.push_back(n);
  }
  std::vector<int> cards;
  for (int n : keepFree) cards.push_back(board.Tag[n]);
  for (int n = 1; n <= kBoardCells; ++n) {
    if (!board.IsOccupied[n] && std::find(keepFree.begin(), keepFree.end(), n) == keepFree.end()) {
      board.place(n, kGreen);
    }
  }
  holdHand(cards);
  ASSERT_FALSE(computerDrawEnds(board, hand.size));
  EXPECT_EQ(computerDraw(board, hand, source.fn()), 0);
  EXPECT_EQ(source.draws, 0);
}

TEST_F(DrawTest, ABrokenSourceCannotHangADraw) {
  holdHand({1, 2, 3, 4, 5, 6, 7});
  const CardSource alwaysWild = [] { return 11; };
  const int c = computerDraw(board, hand, alwaysWild);
  EXPECT_TRUE(computerAdmits(board, hand, c));
}

// Plays whole games with the rules alone and checks every draw against the limits.
struct Limits {
  int draws = 0;
  int computerDraws = 0;
  int ended = 0;
};

// A placing wild card may put a chip on a cell whose card the hand holds twice, so the limits
// are checked on each card as it is drawn: at most two copies of it once it is in.
void expectDrawWithinLimits(const BoardState& board, const Hand& hand, int drawn, bool computer) {
  ASSERT_TRUE(drawn >= kLowestCard && drawn <= kHighestCard) << drawn;
  if (computer) {
    ASSERT_FALSE(isWildCard(drawn));
  }
  int placing = 0, removing = 0, copies = board.boardCount(drawn) + 1;
  for (int i = 1; i <= hand.size; ++i) {
    placing += isPlacingWild(hand.Card[i]) && isPlacingWild(drawn);
    removing += isRemovingWild(hand.Card[i]) && isRemovingWild(drawn);
    copies += hand.Card[i] == drawn;
  }
  ASSERT_EQ(placing, 0) << drawn;
  ASSERT_EQ(removing, 0) << drawn;
  if (!isWildCard(drawn)) {
    ASSERT_LE(copies, 2) << "card " << drawn;
  }
}

int playSeededGame(unsigned seed, int players, Limits& limits) {
  std::mt19937 gen(seed);
  const CardSource draw = [&] { return std::uniform_int_distribution<int>(1, 52)(gen); };
  SeatTable seats = makeSeats(players, players == 2 ? 7 : 6, "me");
  BoardState board;
  setUpBoard(board);
  Hand hand;
  hand.size = seats.NoOfCards;
  for (int k = 1; k <= hand.size; ++k) {
    hand.Card[k] = dealSlot(hand, k, draw);
    int copies = 0, pairs = 0;
    for (int i = 1; i < k; ++i) {
      copies += hand.Card[i] == hand.Card[k];
      pairs += (isPlacingWild(hand.Card[i]) && isPlacingWild(hand.Card[k])) ||
               (isRemovingWild(hand.Card[i]) && isRemovingWild(hand.Card[k]));
    }
    EXPECT_LE(copies, 1);
    EXPECT_EQ(pairs, 0);
  }
  int lines[kSeatSlots] = {};
  int seat = 1;
  for (int turn = 0; turn < 1000; ++turn) {
    const Rgb colour = seats.PlayerColor[seat];
    int cell = 0;
    if (seat == 1) {
      int slot = 0;
      for (int i = 1; i <= hand.size && cell == 0; ++i) {
        const int c = hand.Card[i];
        if (isRemovingWild(c)) continue;
        int target = board.lowestFreeCell(c);
        for (int n = 1; isPlacingWild(c) && n <= kBoardCells && target == 0; ++n) {
          if (canPlace(board, c, n)) target = n;
        }
        if (target != 0) slot = i, cell = target;
      }
      if (cell == 0) slot = 1;  // discard (a dead card) or nothing to place: throw slot 1 away
      if (cell != 0) board.place(cell, colour);
      const int next = humanDraw(board, hand, draw);
      ++limits.draws;
      if (next == 0) return ++limits.ended, kNoMoreCards;
      expectDrawWithinLimits(board, hand, next, false);
      if (::testing::Test::HasFatalFailure()) return -1;
      hand.Card[slot] = next;
    } else {
      const int c = computerDraw(board, hand, draw);
      ++limits.computerDraws;
      if (c == 0) return ++limits.ended, kNoMoreCards;
      expectDrawWithinLimits(board, hand, c, true);
      if (::testing::Test::HasFatalFailure()) return -1;
      cell = board.lowestFreeCell(c);
      EXPECT_NE(cell, 0);
      board.place(cell, colour);
    }
    if (cell != 0) {
      Line line = findLine(board, cell);
      if (line.found()) {
        markLine(board, line, colour);
        ++lines[seat];
      }
      const int result = resultFor(lines, seats.NoOfPlayers, seats.LinesToWin, 1);
      if (result != kGameRunning) return result;
    }
    seat = nextSeat(seat, seats.NoOfPlayers);
  }
  ADD_FAILURE() << "game " << seed << " did not end";
  return -1;
}

TEST(DrawLimits, HoldOverManySeededGames) {
  Limits limits;
  int results[11] = {};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    for (int players : {2, 3, 4}) {
      const int result = playSeededGame(seed, players, limits);
      ASSERT_GE(result, 1) << "seed " << seed;
      ++results[result];
    }
  }
  EXPECT_GT(limits.draws, 1000);
  EXPECT_GT(limits.computerDraws, 1000);
  EXPECT_GT(results[kHumanWon] + results[kTeamWon], 0);
  EXPECT_GT(results[kHumanLost] + results[kTeamLost], 0);
}

}  // namespace
}  // namespace board
