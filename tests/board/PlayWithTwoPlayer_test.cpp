// The game scene: board and hand as built, the human's selection and targets, wild cards and the
// dustbin, the computer's timed move and the turns, the line check's result and popup, the end
// for lack of cards, the buttons, the back key and the lives.
#include <memory>

#include "GameFixture.h"
#include "shell/LifeSpending.h"
#include "shell/Notification.h"
#include "support/DirectoryInPlace.h"

namespace boardtest {
namespace {

using board::kBoardCells;
using engine::Color3B;

bool sameColour(const Color3B& a, const Color3B& b) { return a == b; }

class GameTest : public GameFixture {
 protected:
  // Virtual engine time, which moves on with the frames stepped, so differences between two
  // readings do not depend on the speed of the machine.
  static double now() { return engine::Director::getInstance()->getTotalTime(); }
  // A free cell showing `card`, and a slot holding it.
  int freeCellOf(int card) { return game()->Board.lowestFreeCell(card); }
  // Gives the number the cell shows; a corner gives 0, which matches no hand card.
  int cardOnCell(int n) { return game()->CellCard[n]->getTag(); }
  // The lowest free cell, 0 when the board is full.
  int firstFreeCell() {
    // Corners count as occupied from the start, so the result is never one of them.
    for (int n = 1; n <= kBoardCells; ++n) {
      if (!game()->IsOccupied[n]) return n;
    }
    return 0;
  }
  // Fills free non-corner cells with the computer's chips until `count` are occupied.
  void fillNonCorners(int count, int seat = 2) {
    // count is the total to reach, not the number to add, and chips already on the board count
    // towards it. Filling runs upwards from the lowest cell, and the full rows this makes are not
    // scored, because putChip checks no lines.
    for (int n = 1; n <= kBoardCells && game()->Board.occupiedNonCornerCount() < count; ++n) {
      if (!game()->IsOccupied[n]) putChip(n, seat);
    }
  }
};

TEST_F(GameTest, BoardAsBuilt) {
  startGame(2, 1, 11);
  PlayWithTwoPlayer* g = game();
  ASSERT_TRUE(g->isBoardReady());
  // Cells are 70 apart and numbered along the rows: x = 35 + 70 * ((n - 1) % 10) and y = 35 + 70 *
  // ((n - 1) / 10). Cell 57 is thus in column 6 of row 5, counted from 0, at (455, 385).
  EXPECT_EQ(g->CellCard[1]->getPosition(), Vec2(35, 35));
  EXPECT_EQ(g->CellCard[10]->getPosition(), Vec2(665, 35));
  EXPECT_EQ(g->CellCard[11]->getPosition(), Vec2(35, 105));
  EXPECT_EQ(g->CellCard[100]->getPosition(), Vec2(665, 665));
  EXPECT_EQ(child(57, "completeCard")->getTag(), 6);
  EXPECT_EQ(child(57, "completeCard1")->getTag(), 7);
  int occupied = 0;
  for (int n = 1; n <= kBoardCells; ++n) {
    occupied += g->IsOccupied[n];
    // This holds for the corners too: they are occupied from the start but show no owner.
    EXPECT_EQ(child(n, "dummyCard")->getOpacity(), 0);
    EXPECT_FALSE(child(n, "completeCard")->isVisible());
    EXPECT_FALSE(child(n, "completeCard1")->isVisible());
  }
  EXPECT_EQ(occupied, 4);
  for (int corner : {1, 10, 91, 100}) {
    EXPECT_TRUE(g->IsOccupied[corner]);
    EXPECT_EQ(g->CellCard[corner]->getName(), "Card_Star");
    EXPECT_EQ(g->CellCard[corner]->getTag(), 0);
  }
  EXPECT_TRUE(sameColour(g->TurnBar->getColor(), Color3B(255, 0, 0)));
  EXPECT_EQ(g->TurnLabel->getString(), "Your Turn.");
  EXPECT_EQ(g->NoOfCards, 7);
  // Seven cards run from x = 84 to 684 and six from 134 to 634, both in steps of 100, so either
  // hand is centred on 384.
  EXPECT_EQ(g->HandCard[1]->getPosition(), Vec2(84, 140));
  EXPECT_EQ(g->HandCard[7]->getPosition(), Vec2(684, 140));
  EXPECT_FLOAT_EQ(g->getScaleX(), 1.1f);
  EXPECT_FLOAT_EQ(g->getScaleY(), 0.9f);
  // The popup is hidden by its scale and not by its visibility, which is why popupShown() tests
  // the scale for 1.
  EXPECT_EQ(g->PopupLayer->getScale(), 0.0f);
}

TEST_F(GameTest, SixCardsAndTheSecondDesign) {
  startGame(3, 1, 11);
  const std::string xName = game()->CellCard[2]->getName();
  EXPECT_EQ(game()->NoOfCards, 6);
  EXPECT_EQ(game()->HandCard[1]->getPosition(), Vec2(134, 140));
  EXPECT_EQ(game()->HandCard[6]->getPosition(), Vec2(634, 140));
  // With three players one line is enough; with two it takes two lines.
  EXPECT_EQ(game()->LinesToWin, 1);
  Headless::shutdown();
  startGame(3, 2, 11);
  EXPECT_NE(game()->CellCard[12]->getName(), "");
  int differ = 0;
  startGame(2, 2, 11);
  for (int n = 2; n < 10; ++n) differ += game()->CellCard[n]->getName() != xName;
  EXPECT_GT(differ, 0);
}

TEST_F(GameTest, SelectingACardRaisesItsFreeCells) {
  startGame(2, 1, 3);
  setHandCard(1, 5);
  // The cell would be a valid target for slot 1, so the missing selection alone must stop the tap.
  tapCell(freeCellOf(5));  // nothing selected yet: nothing happens
  EXPECT_EQ(game()->Board.occupiedCount(), 4);
  tapHand(1);
  EXPECT_EQ(game()->SelectedCard, 1);
  EXPECT_FLOAT_EQ(game()->HandCard[1]->getScale(), 1.4f);
  EXPECT_FLOAT_EQ(game()->HandCard[2]->getScale(), 1.2f);
  int raised = 0;
  for (int n = 1; n <= kBoardCells; ++n) {
    if (cardOnCell(n) == 5) {
      ++raised;
      // Cells that match a number go up to z-order 50, while the targets of a wild card go to 10.
      EXPECT_EQ(game()->CellCard[n]->getLocalZOrder(), 50);
      EXPECT_FLOAT_EQ(game()->CellCard[n]->getScale(), 1.2f);
    } else {
      EXPECT_EQ(game()->CellCard[n]->getLocalZOrder(), 1);
      // Cells that are no target are dimmed through the owner overlay, which a corner takes at 120
      // and the others at 100.
      EXPECT_EQ(child(n, "dummyCard")->getOpacity(), board::isCornerCell(n) ? 120 : 100);
    }
  }
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(game()->BordShade->isVisible());
  tapHand(1);  // the selected card again: nothing changes
  EXPECT_EQ(game()->SelectedCard, 1);
  EXPECT_FALSE(game()->IsDustbinShown);
}

TEST_F(GameTest, PlacingAChipPassesTheTurnAndRefillsTheSlot) {
  startGame(2, 1, 3);
  setHandCard(1, 5);
  const int cell = freeCellOf(5);
  tapHand(1);
  tapCell(cell);
  PlayWithTwoPlayer* g = game();
  EXPECT_TRUE(g->IsOccupied[cell]);
  // The tint, and not only the occupied flag, must be right, because the colour is what says whose
  // chip it is.
  EXPECT_TRUE(sameColour(child(cell, "dummyCard")->getColor(), Color3B(255, 0, 0)));
  EXPECT_EQ(child(cell, "dummyCard")->getOpacity(), 120);
  // A single chip completes nothing, so the line overlay has to stay hidden.
  EXPECT_FALSE(child(cell, "completeCard1")->isVisible());
  EXPECT_TRUE(g->TurnMarker[1]->isVisible());
  EXPECT_EQ(g->TurnMarker[1]->getPosition(), g->CellCard[cell]->getPosition());
  EXPECT_EQ(g->CurrentPlayer, 2);
  // Computers are numbered from 1 while seats are numbered from 1 with the human included, so seat
  // 2 is "Computer 1".
  EXPECT_EQ(g->TurnLabel->getString(), "Computer 1 Turn.");
  EXPECT_TRUE(sameColour(g->TurnBar->getColor(), Color3B(0, 255, 0)));
  EXPECT_NE(g->HandCard[1]->getTag(), 5);  // one copy on the board, one leaving the slot
  EXPECT_FALSE(g->isTouchEnabled());
  EXPECT_FALSE(g->BordShade->isVisible());
}

TEST_F(GameTest, ComputerMovesOneSecondAfterItsTurnBegins) {
  startGame(2, 1, 3);
  setHandCard(1, 5);
  tapHand(1);
  tapCell(freeCellOf(5));
  const int before = game()->Board.occupiedCount();
  // The steps stop at 0.95 s and 1.05 s, just before and just after the one second the computer
  // waits.
  advance(0.95);
  EXPECT_EQ(game()->Board.occupiedCount(), before);
  advance(0.1);
  EXPECT_EQ(game()->Board.occupiedCount(), before + 1);
  EXPECT_EQ(game()->CurrentPlayer, 1);
  EXPECT_EQ(game()->TurnLabel->getString(), "Your Turn.");
  EXPECT_TRUE(sameColour(game()->TurnBar->getColor(), Color3B(255, 0, 0)));
  EXPECT_TRUE(game()->isTouchEnabled());
  EXPECT_EQ(game()->SelectedCard, 0);
  // The computer's chip: green tint on the lowest free cell of its card, never a corner.
  int computerCell = 0;
  for (int n = 1; n <= kBoardCells; ++n) {
    if (game()->IsOccupied[n] && sameColour(child(n, "dummyCard")->getColor(), Color3B(0, 255, 0))) computerCell = n;
  }
  ASSERT_NE(computerCell, 0);
  EXPECT_FALSE(board::isCornerCell(computerCell));
  // Checks afterwards that the computer took the lower free cell of its card. If the card's cells
  // are 14 and 73, a chip on 14 leaves 73, which is higher; a chip on 73 with 14 already taken
  // leaves 0. A chip on 73 with 14 still free would give 14 and fail.
  EXPECT_EQ(game()->Board.lowestFreeCell(cardOnCell(computerCell)) == 0 ||
                game()->Board.lowestFreeCell(cardOnCell(computerCell)) > computerCell,
            true);
}

TEST_F(GameTest, FourPlayersMoveInTurnAndPartnersShareTheColour) {
  startGame(4, 1, 5);
  setHandCard(1, 5);
  tapHand(1);
  tapCell(freeCellOf(5));
  std::vector<int> seats;
  // The clock starts at the human's move, so the first gap measured is the wait of seat 2.
  double last = now();
  for (int i = 0; i < 3; ++i) {
    // The seat is read before waiting, because the turn has already passed on once the chip is
    // down.
    const int seat = game()->CurrentPlayer;
    const int occupied = game()->Board.occupiedCount();
    ASSERT_TRUE(advanceUntil([&] { return game()->Board.occupiedCount() == occupied + 1; }, 1.5)) << seat;
    // Each computer move comes 1.0 s after the previous move (to the frame).
    EXPECT_NEAR(now() - last, 1.0, 1.5 / 60) << seat;
    last = now();
    seats.push_back(seat);
  }
  EXPECT_EQ(seats, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(game()->CurrentPlayer, 1);
  // Seat 3 plays with the human's red and the same chip image, so chips of both partners can form
  // one line.
  EXPECT_TRUE(sameColour(game()->PlayerColor[3], Color3B(255, 0, 0)));
  EXPECT_EQ(game()->ChipImage[3], "Card_Complete_1.png");
}

TEST_F(GameTest, PlacingWildCardRaisesEveryFreeCell) {
  startGame(2, 1, 3);
  putChip(20, 2);  // foreign
  putChip(30, 1);  // own
  setHandCard(2, 11);
  tapHand(2);
  for (int n = 1; n <= kBoardCells; ++n) {
    // The loop skips occupied cells, which takes out the corners as well as the two chips laid
    // above.
    if (!game()->IsOccupied[n]) {
      EXPECT_EQ(game()->CellCard[n]->getLocalZOrder(), 10) << n;
    }
  }
  // Neither chip leaves its resting opacity: a placing wild offers no occupied cell, whoever owns
  // the chip.
  EXPECT_EQ(child(20, "dummyCard")->getOpacity(), 120);
  EXPECT_EQ(child(30, "dummyCard")->getOpacity(), 120);
  EXPECT_FALSE(game()->IsDustbinShown);
  tapCell(45);
  EXPECT_TRUE(game()->IsOccupied[45]);
  // The refill may be neither 11 nor 37, the two placing wilds.
  EXPECT_FALSE(board::isPlacingWild(game()->HandCard[2]->getTag()));
}

TEST_F(GameTest, RemovingWildCardOffersOnlyLooseForeignChips) {
  startGame(2, 1, 3);
  putChip(33, 2);
  putChip(34, 1);
  // A green line 2..5 with corner 1 is permanent.
  for (int n : {2, 3, 4, 5}) putChip(n, 2);
  // putChip runs no line check, so the line has to be marked by hand. The corner belongs to it and
  // is marked as well.
  for (int n : {1, 2, 3, 4, 5}) game()->Board.InLine[n] = true;
  for (int n : {1, 2, 3, 4, 5}) child(n, "completeCard")->setOpacity(150);
  setHandCard(3, 24);
  tapHand(3);
  // The loose green chip goes from 120 to 200, the sign that it can be taken off.
  EXPECT_EQ(child(33, "dummyCard")->getOpacity(), 200);
  EXPECT_EQ(game()->CellCard[33]->getLocalZOrder(), 10);
  for (int n : {1, 3, 34}) EXPECT_EQ(game()->CellCard[n]->getLocalZOrder(), 1) << n;
  // These refused taps come before the valid one on purpose: the selection must outlast all three,
  // because the card is not tapped again before cell 33.
  for (int n : {3, 34, 10}) {  // in a line, own, corner: a tap does nothing
    tapCell(n);
    EXPECT_TRUE(game()->IsOccupied[n]) << n;
    EXPECT_EQ(game()->CurrentPlayer, 1);
  }
  tapCell(33);
  EXPECT_FALSE(game()->IsOccupied[33]);
  EXPECT_EQ(child(33, "dummyCard")->getOpacity(), 0);
  // A freed cell gets back the look it was built with: a white tint at opacity 0.
  EXPECT_TRUE(sameColour(child(33, "dummyCard")->getColor(), Color3B(255, 255, 255)));
  EXPECT_EQ(game()->PlayerLines[1], 0);
  EXPECT_EQ(game()->CurrentPlayer, 2);
  EXPECT_FALSE(board::isRemovingWild(game()->HandCard[3]->getTag()));
}

TEST_F(GameTest, RemovingWildCardWithNothingToRemoveIsNoDeadCard) {
  startGame(2, 1, 3);
  // On a fresh board there is no foreign chip, so the removing wild has no target. It still may
  // not be thrown away, and the turn stays with the human.
  setHandCard(3, 50);
  tapHand(3);
  EXPECT_FALSE(game()->IsDustbinShown);
  EXPECT_FALSE(game()->BordShade->isVisible());
  // The useless selection must not block the turn: another card can be chosen and played as usual.
  setHandCard(1, 5);
  tapHand(1);
  tapCell(freeCellOf(5));
  EXPECT_EQ(game()->CurrentPlayer, 2);
}

TEST_F(GameTest, DeadCardGoesToTheDustbin) {
  startGame(2, 1, 3);
  const int a = freeCellOf(5);
  putChip(a, 2);
  // freeCellOf is asked again because the first chip took the lower cell; it now gives the second
  // one, and card 5 has nowhere left to go.
  putChip(freeCellOf(5), 2);
  setHandCard(4, 5);
  tapHand(4);
  EXPECT_TRUE(game()->IsDustbinShown);
  advance(0.2);
  // The bin takes a card only once its slide has finished, so an early tap must leave the turn
  // where it is.
  tapDustbin();  // still sliding in: nothing
  EXPECT_EQ(game()->CurrentPlayer, 1);
  EXPECT_TRUE(advanceUntil([&] { return game()->Dustbin->getNumberOfRunningActions() == 0; }, 1.0));
  EXPECT_FLOAT_EQ(game()->Dustbin->getPositionX(), 550);
  // Another card slides it out again; the dead card once more brings it in.
  tapHand(1);
  EXPECT_FALSE(game()->IsDustbinShown);
  advance(0.6);
  EXPECT_FLOAT_EQ(game()->Dustbin->getPositionX(), 850);
  tapHand(4);
  advance(0.6);
  tapDustbin();
  EXPECT_FALSE(game()->IsDustbinShown);
  EXPECT_EQ(game()->CurrentPlayer, 2);
  EXPECT_NE(game()->HandCard[4]->getTag(), 5);
  // The four corners and the two chips laid at the start: a discard adds nothing to the board.
  EXPECT_EQ(game()->Board.occupiedCount(), 6);
}

TEST_F(GameTest, TwoLinesWinWithTwoPlayersAndTheWinIsFinal) {
  startGame(2, 1, 3);
  for (int n : {42, 43, 44, 45}) putChip(n, 1);
  setHandCard(1, 11);
  tapHand(1);
  tapCell(46);
  // Cells 42 to 46 make the first line. Two are needed with two players, so the game goes on.
  EXPECT_EQ(game()->PlayerLines[1], 1);
  EXPECT_FALSE(game()->isGameEnded());
  for (int n : {42, 43, 44, 45, 46}) {
    EXPECT_TRUE(child(n, "completeCard1")->isVisible()) << n;
    EXPECT_EQ(child(n, "completeCard")->getOpacity(), 150) << n;
  }
  advance(1.1);  // the computer moves
  ASSERT_EQ(game()->CurrentPlayer, 1);
  int start = 0;
  // The computer's chip may lie anywhere, so a free run of five is searched for in rows 6 to 9,
  // starting with 62 to 66. An occupied cell sets start to 0, which also ends the inner loop; if
  // 64 is taken, the search goes on with 72 to 76.
  for (int r = 6; r <= 9 && start == 0; ++r) {
    start = r * 10 + 2;
    for (int n = start; n < start + 5; ++n) start = game()->IsOccupied[n] ? 0 : start;
  }
  ASSERT_NE(start, 0);
  for (int n = start; n < start + 4; ++n) putChip(n, 1);
  setHandCard(2, 37);
  tapHand(2);
  tapCell(start + 4);
  EXPECT_EQ(game()->GameResult, board::kHumanWon);
  EXPECT_TRUE(game()->IsGameOver);
  EXPECT_FALSE(game()->isTouchEnabled());
  // The selected card cannot be placed again before the popup, and no computer move follows.
  const double wonAt = now();
  const int occupied = game()->Board.occupiedCount();
  // Touch is switched on again by hand, so that it is the ended game, and not the disabled touch,
  // that has to refuse the move.
  game()->setTouche(1);
  setHandCard(3, 11);
  tapHand(3);
  tapCell(start + 5);
  EXPECT_EQ(game()->Board.occupiedCount(), occupied);
  EXPECT_FALSE(popupShown());
  ASSERT_TRUE(advanceUntil([&] { return popupShown(); }, 1.0));
  // The popup comes half a second after the winning move, give or take a frame and a half.
  EXPECT_NEAR(now() - wonAt, 0.5, 1.5 / 60);
  EXPECT_EQ(resultText(), "Congrest You Won.");
  // Longer than the computer's one-second wait, so a move still pending from before the win would
  // show in the count.
  advance(2.0);
  EXPECT_EQ(game()->Board.occupiedCount(), occupied);
  EXPECT_EQ(game()->CurrentPlayer, 1);
}

TEST_F(GameTest, OneLineWinsWithThreePlayers) {
  startGame(3, 1, 3);
  for (int n : {22, 23, 24, 25}) putChip(n, 1);
  setHandCard(1, 11);
  tapHand(1);
  tapCell(26);
  EXPECT_EQ(game()->GameResult, board::kHumanWon);
  EXPECT_EQ(game()->CurrentPlayer, 1);  // no turn change after the end
  advance(0.6);
  EXPECT_EQ(resultText(), "Congrest You Won.");
}

TEST_F(GameTest, AComputerLineLosesWithThreePlayers) {
  startGame(3, 1, 3);
  // The seat and its chips are set by hand and the line check is called directly, so the test does
  // not depend on the computer happening to build a line.
  game()->CurrentPlayer = 3;
  for (int n : {22, 23, 24, 25, 26}) putChip(n, 3);
  game()->CheckLevelComplete(26, 3, 6);
  EXPECT_EQ(game()->GameResult, board::kHumanLost);
  EXPECT_EQ(game()->PlayerLines[3], 1);
  EXPECT_TRUE(sameColour(child(22, "completeCard")->getColor(), Color3B(245, 245, 0)));
  // The whole line shows one chip image, so its first and last cells must share a texture.
  EXPECT_EQ(child(22, "completeCard1")->getTexture(), child(26, "completeCard1")->getTexture());
  advance(0.6);
  EXPECT_EQ(resultText(), "Opps, You lost.");
}

TEST_F(GameTest, FourPlayerTeamWinShowsWon) {
  startGame(4, 1, 3);
  // Seat 3 (the human's partner) already made a line; the human makes the second.
  game()->PlayerLines[3] = 1;
  // These chips belong to seat 3 but have the human's colour, so the human's chip on 26 completes
  // the row. The partners' lines add up: one from seat 3 and one now make the two needed.
  for (int n : {22, 23, 24, 25}) putChip(n, 3);
  setHandCard(1, 11);
  tapHand(1);
  tapCell(26);
  // The team result has its own code but shows the same text as a win by the human alone.
  EXPECT_EQ(game()->GameResult, board::kTeamWon);
  advance(0.6);
  EXPECT_EQ(resultText(), "Congrest You Won.");
}

TEST_F(GameTest, NoMoreCardsEndsTheGameAndStopsTheTurns) {
  startGame(2, 1, 3);
  fillNonCorners(86);  // 90 occupied with the corners: the human's refill finds no card
  PlayWithTwoPlayer* g = game();
  const int slot = 1;
  // A placing wild fits any free cell, so the test need not know which number the cell shows.
  setHandCard(slot, 11);
  const int cell = firstFreeCell();
  ASSERT_NE(cell, 0);
  const int before = g->HandCard[slot]->getTag();
  tapHand(slot);
  tapCell(cell);
  // The chip is laid first and the draw for the slot comes after it, so the game ends within the
  // human's own move.
  EXPECT_EQ(g->GameResult, board::kNoMoreCards);
  EXPECT_EQ(g->HandCard[slot]->getTag(), before);  // the slot keeps its card
  const int occupied = g->Board.occupiedCount();
  advance(0.6);
  EXPECT_TRUE(popupShown());
  EXPECT_EQ(resultText(), "Opps, No more cards.");
  advance(2.0);  // the computer's move scheduled before the end never comes
  EXPECT_EQ(g->Board.occupiedCount(), occupied);
  EXPECT_EQ(resultText(), "Opps, No more cards.");
}

TEST_F(GameTest, ComputerDrawEndsTheGameWhenTheBoardIsFull) {
  startGame(2, 1, 3);
  // 80 chips and the four corners make 84 occupied cells. That leaves enough for the human's
  // refill, so the game is still open after the move.
  fillNonCorners(80);
  setHandCard(1, 37);
  tapHand(1);
  const int cell = firstFreeCell();
  ASSERT_NE(cell, 0);
  tapCell(cell);
  ASSERT_EQ(game()->GameResult, 0);
  // The board is filled up while the computer's move is pending, 95 cells with the corners, so it
  // is the computer's draw that finds nothing.
  fillNonCorners(91);
  advance(1.1);
  EXPECT_EQ(game()->GameResult, board::kNoMoreCards);
  advance(0.6);
  EXPECT_EQ(resultText(), "Opps, No more cards.");
}

TEST_F(GameTest, BackKeyLeavesForTheOptionsEvenWithoutLives) {
  startGame(2, 1, 3, Player{Player::SignedIn, 1});
  // Starting the game has already spent the one stored life.
  EXPECT_EQ(TotalLife, 0);
  Headless::pressBack();
  advance(0.7);
  EXPECT_NE(layerOf<LevelOptionSelection>(), nullptr);
  EXPECT_EQ(GameType, 1);
}

// The same state as in the test before, but the menu button does look at the lives, and with none
// left it goes to the hub and not to the options.
TEST_F(GameTest, MenuButtonWithoutLivesLeadsToTheHub) {
  startGame(2, 1, 3, Player{Player::SignedIn, 1});
  tapItem(game()->TopBackButton);
  advance(1.0);
  EXPECT_EQ(runningSceneName(), "hub");
}

TEST_F(GameTest, TopBackButtonLeadsToTheOptions) {
  startGame(2, 1, 3);
  tapItem(game()->TopBackButton);
  // The target is fixed at the tap and the other button is disabled at once, long before the scene
  // changes, so a second press cannot redirect it.
  EXPECT_EQ(game()->MenuTag, 1);
  EXPECT_FALSE(game()->TopReplayButton->isEnabled());
  advance(1.0);
  EXPECT_NE(layerOf<LevelOptionSelection>(), nullptr);
}

TEST_F(GameTest, SignedInPlayerSpendsOneLifePerGameAndReplay) {
  startGame(2, 1, 3, Player{Player::SignedIn, 3});
  EXPECT_EQ(Settings::getInstance()->totalFish(), 2);
  EXPECT_EQ(TotalLife, 2);
  // Kept to tell the replayed game from this one; after the change it serves only as an address.
  PlayWithTwoPlayer* first = game();
  tapItem(first->TopReplayButton);
  tapItem(first->TopReplayButton);  // a double tap arms one navigation only
  tapItem(first->TopBackButton);
  advance(1.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  // Three lives, one for the first game and one for the replay. The repeated tap and the back
  // button cost nothing.
  EXPECT_EQ(Settings::getInstance()->totalFish(), 1);
  // With the last life gone the next replay leads to the hub.
  startGame(2, 1, 3, Player{Player::SignedIn, 1});
  tapItem(game()->TopReplayButton);
  advance(1.0);
  EXPECT_EQ(runningSceneName(), "hub");
  // The refused replay takes nothing, so the count stays at 0 and does not go below it.
  EXPECT_EQ(Settings::getInstance()->totalFish(), 0);
}

// A replay whose life the lives file does not take starts no game: this one goes on with its
// buttons, the life stays (after a restart too), and a later replay spends it.
TEST_F(GameTest, AReplayWhoseLifeCannotBeSavedKeepsThisGame) {
  startGame(2, 1, 3, Player{Player::SignedIn, 3});
  PlayWithTwoPlayer* first = game();
  // With a directory standing where settings.plist belongs, the file cannot be written, and
  // spending the life fails.
  auto blocked = std::make_unique<testsupport::DirectoryInPlace>(dir.file("settings.plist"));
  tapItem(first->TopReplayButton);
  advance(1.0);
  EXPECT_EQ(game(), first);
  EXPECT_EQ(Settings::getInstance()->totalFish(), 2);
  // The global copy and the stored count must agree after the failed save, or the scene would show
  // a life that Settings does not have.
  EXPECT_EQ(TotalLife, 2);
  bool told = false;
  for (const auto& message : Notification::getInstance()->queue()) told |= message.text == shell::kLifeNotSavedMessage;
  EXPECT_TRUE(told);
  // The tap had disabled the buttons and touch for the navigation; once that is called off, all of
  // them must work again.
  EXPECT_TRUE(first->TopReplayButton->isEnabled());
  EXPECT_TRUE(first->TopBackButton->isEnabled());
  EXPECT_TRUE(first->isTouchEnabled());

  // The obstacle has to go before the new Settings instance reads the file. Dropping the old
  // instance forces that read, so the 2 below comes from disk and not from memory.
  blocked.reset();
  Settings::destroyInstance();
  EXPECT_EQ(Settings::getInstance()->totalFish(), 2);
  tapItem(first->TopReplayButton);
  advance(1.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  Settings::destroyInstance();
  EXPECT_EQ(Settings::getInstance()->totalFish(), 1);
  // The fixture's TearDown does not reset Notification, so its queued message would otherwise
  // reach later tests.
  Notification::destroyInstance();
}

TEST_F(GameTest, GuestSpendsNothingAndKeepsTheGuestLife) {
  startGame(2, 1, 3, Player{Player::Guest});
  // The default of -1 tells a stored 1 from a key that was never written.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(GUEST_LIFE, -1), 1);
  tapItem(game()->TopReplayButton);
  advance(1.0);
  EXPECT_NE(game(), nullptr);
  EXPECT_EQ(GuestLife, 1);
}

TEST_F(GameTest, PopupButtonsArmOneNavigation) {
  startGame(2, 1, 3, Player{Player::SignedIn, 5});
  for (int n : {42, 43, 44, 45}) putChip(n, 1);
  // One line is credited beforehand, so the row 42 to 46 wins at once and brings up the popup.
  game()->PlayerLines[1] = 1;
  setHandCard(1, 11);
  tapHand(1);
  tapCell(46);
  ASSERT_TRUE(game()->isGameEnded());
  advance(0.6);
  ASSERT_TRUE(popupShown());
  PlayWithTwoPlayer* first = game();
  tapItem(first->PopupReplayButton);
  tapItem(first->PopupReplayButton);
  tapItem(first->PopupMenuButton);
  // The tag still belongs to the first press; neither the second tap nor the menu button has
  // replaced it.
  EXPECT_EQ(first->MenuTag, 10);
  advance(1.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(Settings::getInstance()->totalFish(), 3);  // 5, one for each of the two games
}

TEST_F(GameTest, PlayFromTheOptionsSceneStartsTheGame) {
  // Only the engine is started here, since the game scene has to come from the play button.
  startEngine(2, 2, 9);
  engine::Director::getInstance()->runWithScene(LevelOptionSelection::createScene(1));
  Headless::stepFrame();
  LevelOptionSelection* options = layerOf<LevelOptionSelection>();
  ASSERT_NE(options, nullptr);
  advance(1.2);  // entry slides
  tapItem(options->playItem());
  advance(1.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_TRUE(game()->isBoardReady());
}

}  // namespace
}  // namespace boardtest
