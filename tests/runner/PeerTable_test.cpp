// A scripted player's table ends the game for lack of cards at the same move as the game scene:
// the mover's draw threshold counts the corners, and a short hand from the seat that moved last
// tells that its draw failed.
#include <gtest/gtest.h>

#include "OnlinePeerTable.h"
#include "board/BoardLayout.h"
#include "board/Sequences.h"
#include "online/OnlineText.h"
#include "online/TableChecksum.h"

namespace runner {
namespace {

constexpr int kPlayers = 3;
constexpr int kHandSize = 6;
constexpr int kOwnSeat = 2;
// More than 96 - hand size occupied cells, corners included, leave the mover no draw.
constexpr int kLastDrawable = 96 - kHandSize;

class PeerTableCards : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::loadLayout(BOARD_LAYOUT_SOURCE, layout, error)) << error;
    table.setUp(layout, board::kDesignX, kPlayers, kOwnSeat, 11u);
    seats = board::makeSeats(kPlayers, kHandSize, "");
  }

  // The lowest free cell where the seat to move completes no line; 0 when there is none.
  int quietCell() const {
    for (int n = 1; n <= board::kBoardCells; ++n) {
      board::BoardState trial = table.board();
      if (!board::isOnBoard(n) || trial.IsOccupied[n]) continue;
      trial.place(n, seats.PlayerColor[table.currentSeat()]);
      if (!board::findLine(trial, n).found()) return n;
    }
    return 0;
  }

  // Received moves, in turn, until `occupied` cells are occupied and it is `seat`'s turn.
  void fillTo(int occupied, int seat) {
    for (int guard = 0; guard < 400 && !table.over(); ++guard) {
      const int mover = table.currentSeat();
      if (table.board().occupiedCount() == occupied && mover == seat) return;
      const int cell = table.board().occupiedCount() < occupied ? quietCell() : 0;
      const std::string why = table.receive(mover, mover, cell, cell ? online::kMovePlace : online::kMoveDiscard);
      ASSERT_EQ(why, "") << "cell " << cell;
    }
    FAIL() << "the board did not reach " << occupied << " cells for seat " << seat;
  }

  board::BoardLayout layout;
  board::SeatTable seats;
  PeerTable table;
};

enum class Then { PeerPlaces, OwnPlace, HandWithEmptyPiece, ShortHand, FullHand, ShortHandOfAnother };

struct Case {
  const char* name;
  int occupied;  // cells occupied before the last step
  Then then;
  bool ends;
};

TEST_F(PeerTableCards, EndsWithNoMoreCardsAsTheSceneDoes) {
  const Case cases[] = {
      {"a received place up to the threshold", kLastDrawable - 1, Then::PeerPlaces, false},
      {"a received place past the threshold", kLastDrawable, Then::PeerPlaces, true},
      {"the own place past the threshold", kLastDrawable, Then::OwnPlace, true},
      {"a hand with an empty piece from the last mover", 20, Then::HandWithEmptyPiece, true},
      {"a hand of fewer pieces from the last mover", 20, Then::ShortHand, true},
      {"a full hand from the last mover", 20, Then::FullHand, false},
      {"a short hand from another seat", 20, Then::ShortHandOfAnother, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const int first = c.then == Then::OwnPlace ? kOwnSeat : 1;
    fillTo(c.occupied, first);
    ASSERT_FALSE(table.over());
    const int next = board::nextSeat(first, kPlayers);
    std::vector<int> hand(kHandSize, 7);
    switch (c.then) {
      case Then::PeerPlaces:
        ASSERT_EQ(table.receive(first, first, quietCell(), online::kMovePlace), "");
        break;
      case Then::OwnPlace: {
        const int cell = quietCell();
        table.play(PeerMove{online::kMovePlace, cell, 3, table.board().Tag[cell]});
        // The move and its hand still go out, the played slot empty.
        EXPECT_EQ(table.hand()[2], 0);
        break;
      }
      default: {
        ASSERT_EQ(table.receive(first, first, 0, online::kMoveDiscard), "");
        int from = first;
        if (c.then == Then::HandWithEmptyPiece) hand[4] = 0;
        if (c.then == Then::ShortHand) hand.pop_back();
        if (c.then == Then::ShortHandOfAnother) from = board::nextSeat(next, kPlayers), hand.pop_back();
        ASSERT_EQ(table.receiveHand(from, from, hand), "");
        break;
      }
    }
    EXPECT_EQ(table.over(), c.ends);
    // The turn has passed either way, as on the mover's device.
    EXPECT_EQ(table.currentSeat(), next);
    const int outcome = c.ends ? board::kNoMoreCards : 0;
    EXPECT_EQ(table.checksum(), online::tableChecksum(table.board(), next, outcome));
  }
}

TEST_F(PeerTableCards, RefusesHandsThatAreNotTheSendersOrDoNotFit) {
  fillTo(10, 1);
  ASSERT_EQ(table.receive(1, 1, 0, online::kMoveDiscard), "");
  const std::vector<int> full(kHandSize, 7), tooLong(kHandSize + 1, 7);
  EXPECT_NE(table.receiveHand(3, 1, {7, 0}), "");  // another seat's hand
  EXPECT_NE(table.receiveHand(1, 1, tooLong), "");
  EXPECT_NE(table.receiveHand(1, 1, full, false), "");
  EXPECT_NE(table.receiveHand(5, 5, {7}), "");
  EXPECT_FALSE(table.over());
}

}  // namespace
}  // namespace runner
