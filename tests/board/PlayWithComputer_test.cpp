// The older two-player scene: its fixed seats and board, the plain deal, the computer's move
// half a second after the human's new card, the wild cards and the dustbin, the winner in a
// message box with nothing played after it, the end when no card can be drawn, a whole seeded
// game, and the buttons and back key that lead nowhere.
#include <algorithm>

#include "GameFixture.h"
#include "board/PlayWithComputer.h"
#include "engine/Audio.h"

namespace boardtest {
namespace {

using board::kBoardCells;
using engine::Color3B;

// The seat colours double as ownership marks: the tests tell whose chip lies on a cell by
// comparing the tint of its "dummyCard" overlay with these two values.
const Color3B kHuman(255, 94, 102);
const Color3B kComputer(116, 147, 255);

// The base helpers that go through game() look for a PlayWithTwoPlayer layer, so this class has
// its own versions that start from scene(). What it shares with the base is the engine start, the
// tear-down and the time helpers.
class OlderScene : public GameFixture {
 protected:
  // Can be called repeatedly in one test, because startEngine shuts a running engine down first. A
  // failed ASSERT in here only leaves this helper, not the test that called it. Pointers taken
  // from scene() before the call must not be used after it.
  void open(uint32_t seed, int boardType = 1) {
    startEngine(2, boardType, seed);
    engine::Director::getInstance()->runWithScene(PlayWithComputer::createScene());
    Headless::stepFrame();
    ASSERT_NE(scene(), nullptr);
    ASSERT_TRUE(scene()->isBoardReady());
  }
  static PlayWithComputer* scene() { return layerOf<PlayWithComputer>(); }
  // The overlays are found by child name: "dummyCard" tints the owner's chip, "completeCard" and
  // "completeCard1" show a finished line. A misspelt name gives nullptr, which the callers
  // dereference unchecked.
  engine::Sprite* part(int n, const char* name) {
    return dynamic_cast<engine::Sprite*>(scene()->CellCard[n]->getChildByName(name));
  }

  // ---- taps ----
  void tapSlot(int slot) { Headless::tap(scene()->HandCard[slot]->getPosition()); }
  // A cell's position is relative to BordLayer, so it has to be converted before it can serve as a
  // tap location; tapSlot can use the card's position as it is.
  void tapBoardCell(int n) {
    Headless::tap(scene()->BordLayer->convertToWorldSpace(scene()->CellCard[n]->getPosition()));
  }
  void tapBin() {
    const engine::Rect box = scene()->Dustbin->getBoundingBox();
    Headless::tap(Vec2(box.getMidX(), box.getMidY()));
  }

  // ---- board set-up by hand ----
  void chip(int n, const Color3B& colour) {
    // Updates the board record and the visible overlay together, since the tests read both. No
    // line check runs, so four chips in a row, or even five, can be set up without counting as a
    // line.
    ASSERT_FALSE(scene()->IsOccupied[n]) << n;
    scene()->Board.place(n, board::Rgb{colour.r, colour.g, colour.b});
    part(n, "dummyCard")->setColor(colour);
    part(n, "dummyCard")->setOpacity(120);
  }
  // Changes only the tag, by which these tests read a hand card; the sprite still shows the card
  // that was dealt.
  void give(int slot, int card) { scene()->HandCard[slot]->setTag(card); }
  // Counts the four corners too, so a fresh board gives 4 and not 0.
  int occupiedCells() { return scene()->Board.occupiedCount(); }
  // Each entry reads "text: title", the form the expected strings below are written in.
  static std::vector<std::string> boxes() { return Headless::messageBoxes(); }
  // Searches all recorded effects, so a false result also covers the deal and the taps made
  // earlier in the test.
  static bool played(const std::string& file) {
    for (const auto& e : engine::AudioEngine::getInstance()->playedEffects()) {
      if (e.file == file) return true;
    }
    return false;
  }
};

// ---- fixed values ----

TEST_F(OlderScene, FixedSeatsHandAndBoard) {
  open(5, 2);  // the design stays "X" whatever BoardType holds
  PlayWithComputer* g = scene();
  EXPECT_EQ(g->NoOfPlayers, 2);
  EXPECT_EQ(g->CurrentPlayer, 1);
  EXPECT_EQ(g->MyPlayer, 1);
  EXPECT_EQ(g->ComputerPlayer, 2);
  EXPECT_EQ(g->PlayerColor[1], kHuman);
  EXPECT_EQ(g->PlayerColor[2], kComputer);
  EXPECT_EQ(g->MarkerColor[1], Color3B(255, 255, 0));
  EXPECT_EQ(g->MarkerColor[2], Color3B(0, 0, 255));
  EXPECT_EQ(g->ChipImage[1], "Card_Complete_1.png");
  EXPECT_EQ(g->ChipImage[2], "Card_Complete_2.png");
  ASSERT_EQ(g->NoOfCards, 5);
  // Five cards stand at x = 184, 284, 384, 484 and 584, which puts the middle one at 384, the x of
  // HandBar.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(g->HandCard[k]->getPosition(), Vec2(84 + 100 * k, 140)) << k;

  board::BoardLayout layout;
  std::string error;
  // The expected names come from the layout file itself. As open() set BoardType to 2, a scene
  // that followed it would differ from the kDesignX column.
  ASSERT_TRUE(board::loadLayout(board::kLayoutFile, layout, error)) << error;
  for (int n = 1; n <= kBoardCells; ++n) {
    EXPECT_EQ(g->CellCard[n]->getName(), layout.CellName[board::kDesignX][n]) << n;
    EXPECT_EQ(g->IsOccupied[n], board::isCornerCell(n)) << n;
  }
  EXPECT_EQ(g->TurnBar->getOpacity(), 255);
  EXPECT_EQ(g->TurnBar->getColor(), Color3B(255, 255, 255));
  EXPECT_EQ(g->TurnLabel->getString(), "Your Turn.");
  EXPECT_EQ(g->HandBar->getPosition(), Vec2(384, 140));
  EXPECT_FLOAT_EQ(g->HandBar->getScaleY(), 1.0f);
  // This scene is not stretched, unlike PlayWithTwoPlayer, whose test expects 1.1 by 0.9.
  EXPECT_FLOAT_EQ(g->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(g->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(g->Background->getScaleY(), 1.0f);
  EXPECT_EQ(g->TopBackButton->getTag(), 3);
  EXPECT_EQ(g->TopReplayButton->getTag(), 3);
  EXPECT_EQ(g->TopReplayMenu->getPosition(), Vec2(658, 960));
  EXPECT_FALSE(g->IsDustbinShown);
}

TEST_F(OlderScene, TheDealChecksNeitherCopiesNorWildPairs) {
  // Over seeded deals some hand holds two cards of one wild pair or three copies of a number.
  bool found = false;
  // Every seed gets a freshly started engine, so each deal depends on its seed alone, and the
  // search stops at the first hand that fits.
  for (uint32_t seed = 1; seed <= 400 && !found; ++seed) {
    open(seed);
    const board::Hand hand = scene()->currentHand();
    // The wild counters add a bool per card. The copy count compares each card with the whole
    // hand, itself included, so a unique card counts 1 and a hand of 5, 9, 5, 5, 11 gives most =
    // 3.
    int placing = 0, removing = 0, most = 0;
    for (int i = 1; i <= hand.size; ++i) {
      placing += board::isPlacingWild(hand.Card[i]);
      removing += board::isRemovingWild(hand.Card[i]);
      int copies = 0;
      for (int j = 1; j <= hand.size; ++j) copies += hand.Card[j] == hand.Card[i];
      most = std::max(most, copies);
    }
    // One of the three signs is enough. A deal that refused them all would leave found false
    // through all 400 seeds.
    found = placing >= 2 || removing >= 2 || most >= 3;
  }
  EXPECT_TRUE(found);
}

// ---- turns ----

TEST_F(OlderScene, TheComputerMovesHalfASecondAfterTheNewCard) {
  open(3);
  give(1, 5);
  // Has to be asked before the move, because the chip makes this cell occupied and the answer
  // would then be the other cell of card 5.
  const int cell = scene()->Board.lowestFreeCell(5);
  tapSlot(1);
  tapBoardCell(cell);
  PlayWithComputer* g = scene();
  ASSERT_TRUE(g->IsOccupied[cell]);
  EXPECT_EQ(part(cell, "dummyCard")->getColor(), kHuman);
  EXPECT_EQ(g->TurnMarker[1]->getColor(), Color3B(255, 255, 0));
  EXPECT_NE(g->HandCard[1]->getTag(), 5);  // the played card still counted during the draw
  EXPECT_EQ(g->TurnLabel->getString(), "Computer Turn.");
  EXPECT_EQ(g->CurrentPlayer, 2);
  EXPECT_FALSE(g->isTouchEnabled());
  const int before = occupiedCells();
  // The two steps bracket the half second: nothing may have happened at 0.45 s, and the chip must
  // be there at 0.55 s.
  advance(0.45);
  EXPECT_EQ(occupiedCells(), before);
  advance(0.1);
  ASSERT_EQ(occupiedCells(), before + 1);
  int placed = 0;
  for (int n = 1; n <= kBoardCells; ++n) {
    // Just one chip was added since the human's move, so at most one cell can match and the order
    // of the search does not matter.
    if (g->IsOccupied[n] && part(n, "dummyCard")->getColor() == kComputer) placed = n;
  }
  ASSERT_NE(placed, 0);
  EXPECT_FALSE(board::isCornerCell(placed));
  EXPECT_TRUE(g->TurnMarker[2]->isVisible());
  EXPECT_EQ(g->TurnMarker[2]->getPosition(), g->CellCard[placed]->getPosition());
  EXPECT_EQ(g->TurnMarker[2]->getColor(), Color3B(0, 0, 255));
  EXPECT_EQ(g->TurnLabel->getString(), "Your Turn.");
  EXPECT_EQ(g->CurrentPlayer, 1);
  EXPECT_TRUE(g->isTouchEnabled());
  EXPECT_EQ(g->SelectedCard, 0);
  // Neither move makes a sound in this scene; button_tap.mp3 is first heard when a menu button is
  // pressed.
  EXPECT_FALSE(played("Put_Sound_1.wav"));
  EXPECT_FALSE(played("button_tap.mp3"));
}

// ---- wild cards and the dustbin ----

TEST_F(OlderScene, APlacingWildRaisesTheCornersButTheyTakeNoChip) {
  open(4);
  chip(45, kComputer);
  give(2, 11);
  tapSlot(2);
  for (int corner : {1, 10, 91, 100}) {
    EXPECT_EQ(scene()->CellCard[corner]->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(scene()->CellCard[corner]->getScale(), 1.2f);
  }
  // The chip on 45 keeps its resting opacity of 120 and its low z-order, because an occupied cell
  // is no target for a placing wild.
  EXPECT_EQ(part(45, "dummyCard")->getOpacity(), 120);
  EXPECT_EQ(scene()->CellCard[45]->getLocalZOrder(), 1);
  const int before = occupiedCells();
  // A tap on a raised corner must neither use up the card nor drop the selection: the next tap, on
  // 56, places the chip without the card being chosen again.
  tapBoardCell(1);
  EXPECT_EQ(occupiedCells(), before);
  EXPECT_EQ(scene()->CurrentPlayer, 1);
  tapBoardCell(56);
  EXPECT_TRUE(scene()->IsOccupied[56]);
  EXPECT_EQ(scene()->TurnLabel->getString(), "Computer Turn.");
}

TEST_F(OlderScene, RemovalAndDiscardPassTheTurnAndStartTheComputer) {
  open(6);
  chip(45, kComputer);
  give(3, 24);
  tapSlot(3);
  // Opacity 200 instead of the resting 120 marks a chip that the selected card can remove.
  EXPECT_EQ(part(45, "dummyCard")->getOpacity(), 200);
  tapBoardCell(45);
  EXPECT_FALSE(scene()->IsOccupied[45]);
  // A removed chip leaves a black overlay here, whereas PlayWithTwoPlayer sets it back to white.
  EXPECT_EQ(part(45, "dummyCard")->getColor(), Color3B(0, 0, 0));
  EXPECT_EQ(scene()->TurnLabel->getString(), "Computer Turn.");
  EXPECT_FALSE(scene()->isTouchEnabled());
  ASSERT_TRUE(advanceUntil([&] { return scene()->CurrentPlayer == 1; }, 0.6));

  // A dead card: both its cells taken.
  for (int n = 1; n <= kBoardCells; ++n) {
    // The computer has moved by now and may have taken a 7 itself, so occupied cells are skipped;
    // chip() would fail on them.
    if (!scene()->IsOccupied[n] && scene()->CellCard[n]->getTag() == 7) chip(n, kComputer);
  }
  give(1, 7);
  tapSlot(1);
  ASSERT_TRUE(scene()->IsDustbinShown);
  ASSERT_TRUE(advanceUntil([&] { return scene()->Dustbin->getNumberOfRunningActions() == 0; }, 1.0));
  // Taken after the set-up chips. The discard adds nothing to the board, so the one extra cell
  // counted later is the computer's move.
  const int before = occupiedCells();
  tapBin();
  EXPECT_FALSE(scene()->IsDustbinShown);
  EXPECT_EQ(scene()->TurnLabel->getString(), "Computer Turn.");
  advance(0.55);
  EXPECT_EQ(occupiedCells(), before + 1);
  EXPECT_EQ(scene()->TurnLabel->getString(), "Your Turn.");
}

// ---- the result ----

struct Finish {
  int seat;    // who completes the second line
  int played;  // the cell played last on the diagonal 1, 12, 23, 34, 45
  const char* box;
};
// GoogleTest finds this function through the namespace of Finish and uses it to describe a failing
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const Finish& f, std::ostream* out) { *out << "seat " << f.seat << " plays " << f.played; }

class OlderSceneResult : public OlderScene, public ::testing::WithParamInterface<Finish> {};

TEST_P(OlderSceneResult, TheSecondLineShowsTheWinnerAndNothingFollows) {
  const Finish f = GetParam();
  open(8);
  PlayWithComputer* g = scene();
  const Color3B colour = g->PlayerColor[f.seat];
  // With one line already credited, the diagonal is the second and ends the game. Its first cell
  // is corner 1, so four chips complete it: three are laid here and the fourth comes from a real
  // move.
  g->PlayerLines[f.seat] = 1;
  for (int n : {12, 23, 34, 45}) {
    if (n != f.played) chip(n, colour);
  }
  if (f.seat == 1) {
    // Card 11 is a placing wild, so the last chip can go on any free cell, whatever number that
    // cell shows.
    give(1, 11);
    tapSlot(1);
    tapBoardCell(f.played);
  } else {
    // Every cell but the played one and its twin taken (by a colour of nobody's); the human
    // plays that card on the twin, so the computer's only card is the played cell's.
    const int onCell = g->CellCard[f.played]->getTag();
    int twin = 0;
    for (int n = 1; n <= kBoardCells; ++n) {
      if (n != f.played && g->CellCard[n]->getTag() == onCell) twin = n;
    }
    // Guards the set-up: if the twin were one of the diagonal cells already filled, the human
    // could not play there.
    ASSERT_FALSE(g->IsOccupied[twin]) << twin;
    for (int n = 1; n <= kBoardCells; ++n) {
      if (!g->IsOccupied[n] && n != f.played && n != twin) chip(n, Color3B(9, 9, 9));
    }
    give(1, onCell);
    // c moves on every round and k only when a card is given. With onCell 3, slots 2 to 5 get 1,
    // 2, 4 and 5. None of them may be onCell, since a copy in the hand counts against drawing that
    // number, and the computer has to draw it.
    for (int k = 2, c = 1; k <= 5; ++c) {
      if (!board::isWildCard(c) && c != onCell) give(k++, c);
    }
    tapSlot(1);
    tapBoardCell(twin);
    advance(0.55);
    EXPECT_EQ(g->TurnMarker[2]->getPosition(), g->CellCard[f.played]->getPosition());
  }
  // Comparing the whole list also proves that no second box was opened.
  ASSERT_EQ(boxes(), std::vector<std::string>{std::string(f.box) + ": Winner Message"});
  EXPECT_TRUE(g->IsGameOver);
  EXPECT_EQ(g->PlayerLines[f.seat], 2);
  for (int n : {1, 12, 23, 34, 45}) {
    EXPECT_EQ(part(n, "completeCard")->getOpacity(), 150) << n;
    EXPECT_TRUE(part(n, "completeCard1")->isVisible()) << n;
    EXPECT_EQ(part(n, "completeCard1")->getColor(), colour) << n;
  }
  EXPECT_EQ(part(1, "dummyCard")->getColor(), Color3B(255, 255, 255));  // owner overlay unchanged
  // No computer move, and taps after the end change nothing.
  const int occupied = occupiedCells();
  advance(2.0);
  // Card 37 is a placing wild, which could go on any free cell in a running game. In the human
  // cases 56 is still free, so only the ended game holds the chip back; in the computer cases the
  // set-up has filled it.
  give(2, 37);
  tapSlot(2);
  tapBoardCell(56);
  advance(1.0);
  EXPECT_EQ(occupiedCells(), occupied);
  EXPECT_EQ(boxes().size(), 1u);
}

// The last chip lands at the far end, next to the corner and in the middle of the diagonal, so the
// line has to be found from different places within it.
INSTANTIATE_TEST_SUITE_P(OlderSceneFinish, OlderSceneResult,
                         ::testing::Values(Finish{1, 45, "Congrest You are Win"}, Finish{1, 12, "Congrest You are Win"},
                                           Finish{1, 23, "Congrest You are Win"},
                                           Finish{2, 23, "Opps, Computer Are Win"},
                                           Finish{2, 45, "Opps, Computer Are Win"}),
                         [](const ::testing::TestParamInfo<Finish>& p) {
                           // GoogleTest needs a unique name of letters, digits or underscores for
                           // each case; seat and cell together give one, such as "HumanPlays45".
                           return std::string(p.param.seat == 1 ? "Human" : "Computer") + "Plays" +
                                  std::to_string(p.param.played);
                         });

TEST_F(OlderScene, NoDrawableCardEndsTheGameInsteadOfDrawingForEver) {
  open(9);
  PlayWithComputer* g = scene();
  // Every non-corner cell taken but the two showing 5; the hand holds 5 twice and three dead cards.
  for (int n = 1; n <= kBoardCells; ++n) {
    // The two cells showing 5 stay free, so 5 is ruled out only by its two copies in the hand.
    // Every other number is ruled out because its cells are full.
    if (!g->IsOccupied[n] && g->CellCard[n]->getTag() != 5) chip(n, kComputer);
  }
  give(1, 6);
  give(2, 5);
  give(3, 5);
  give(4, 7);
  give(5, 8);
  // Card 6 is dead, so selecting it brings the dustbin in. The discard empties the slot and forces
  // a draw.
  tapSlot(1);
  ASSERT_TRUE(advanceUntil([&] { return g->Dustbin->getNumberOfRunningActions() == 0; }, 1.0));
  tapBin();
  ASSERT_TRUE(board::isWildCard(g->HandCard[1]->getTag()));  // the only cards left to draw
  const int occupied = occupiedCells();
  advance(1.0);
  // One second is twice the computer's delay, so its turn has surely come. It ended the game
  // without a chip, although the human's draw just before could still fall back on a wild card.
  EXPECT_EQ(occupiedCells(), occupied);  // the computer had nothing to draw
  ASSERT_EQ(boxes(), std::vector<std::string>{"Opps, No more cards.: Winner Message"});
  EXPECT_TRUE(g->IsGameOver);
  EXPECT_FALSE(g->isTouchEnabled());

  // The human's draw stops too: both wild pairs and 5 twice.
  give(1, 11);
  give(4, 37);
  give(5, 24);
  give(3, 50);
  // Slot 3 no longer holds a 5, so the second copy comes from this chip: one on the board and one
  // in slot 2. RandomCard must then answer 0 and return.
  chip(g->Board.lowestFreeCell(5), kHuman);
  EXPECT_EQ(g->RandomCard(), 0);
}

// ---- a whole game ----

TEST_F(OlderScene, ASeededGamePlayedWithTapsEndsInOneMessageBox) {
  for (uint32_t seed : {41u, 42u}) {
    open(seed);
    PlayWithComputer* g = scene();
    int movesMade = 0;
    // The bound is 36000 rounds, which is 600 s of virtual time when each round is a frame. A game
    // that never ends fails at the assertion below and does not hang the test.
    for (int frame = 0; frame < 60 * 600 && !g->IsGameOver; ++frame) {
      if (g->CurrentPlayer == 1 && g->isTouchEnabled()) {
        // The chooser sees the board and the human's own hand, and the colour given here tells it
        // which chips are the human's.
        const runner::HumanMove move = runner::chooseHumanMove(g->Board, g->currentHand(), board::Rgb{255, 94, 102});
        ASSERT_NE(move.kind, runner::HumanMove::Kind::None) << seed;
        tapSlot(move.slot);
        if (move.kind == runner::HumanMove::Kind::Discard) {
          ASSERT_TRUE(advanceUntil([&] { return g->Dustbin->getNumberOfRunningActions() == 0; }, 1.0));
          tapBin();
        } else {
          tapBoardCell(move.cell);
        }
        ++movesMade;
      } else {
        Headless::stepFrame();
      }
    }
    ASSERT_TRUE(g->IsGameOver) << seed;
    EXPECT_GT(movesMade, 3);
    // The expected text follows from the line counts, so the test holds however the seeded game
    // turns out. With two lines for neither seat, running out of cards is the one ending left.
    const std::string expected = g->PlayerLines[1] >= 2   ? "Congrest You are Win: Winner Message"
                                 : g->PlayerLines[2] >= 2 ? "Opps, Computer Are Win: Winner Message"
                                                          : "Opps, No more cards.: Winner Message";
    ASSERT_EQ(boxes(), std::vector<std::string>{expected}) << seed;
    const int occupied = occupiedCells();
    advance(3.0);
    EXPECT_EQ(occupiedCells(), occupied);
    EXPECT_EQ(boxes().size(), 1u);
    // g is not valid after this; the next round takes a new pointer once open() has built its
    // scene.
    Headless::shutdown();
  }
}

// ---- buttons and the back key ----

TEST_F(OlderScene, ButtonsAndTheBackKeyLeadNowhere) {
  open(12);
  PlayWithComputer* g = scene();
  tapItem(g->TopReplayButton);
  EXPECT_TRUE(played("button_tap.mp3"));
  EXPECT_FALSE(g->TopBackButton->isEnabled());
  // Tag 4 lies outside the 1 to 3 that goToLevel acts on, so the press leads nowhere even after
  // its delay has run out.
  EXPECT_EQ(g->MenuTag, 4);
  EXPECT_FALSE(g->isTouchEnabled());
  advance(0.2);
  EXPECT_GT(g->TopBackButton->getScale(), 1.1f);  // the back item pulses whatever was pressed
  Headless::pressBack();
  advance(1.5);
  EXPECT_EQ(scene(), g);
  EXPECT_FLOAT_EQ(g->TopBackButton->getScale(), 1.0f);

  // goToLevel itself would open a fresh scene for tags 1 to 3.
  g->MenuTag = 1;
  // Called directly because the buttons in this test never leave a tag that opens a scene.
  g->goToLevel(0);
  advance(1.0);
  ASSERT_NE(scene(), nullptr);
  // g is compared only as an address here, since its scene has been replaced.
  EXPECT_NE(scene(), g);
  // Only the four corners are occupied, which shows that the new scene starts with an empty board.
  EXPECT_EQ(scene()->Board.occupiedCount(), 4);
}

}  // namespace
}  // namespace boardtest
