// Whole games driven only by taps and frames: a guest against one, two and three computer
// players on both designs, each ending in a result popup; the limits of every draw along the
// way; an exact replay from a seed; a replay and the back key after the end; a signed-in player
// who spends one life per game.
#include <map>
#include <sstream>

#include "BoardSession.h"
#include "Trace.h"
#include "GameFixture.h"

namespace boardtest {
namespace {

// Plays seeded games through the fixture until a result code is set, then checks the board, the
// popup and the lives left. A per-table callback inspects hand and board while a game runs, and
// the same seed must give the same recorded text. Starting a game comes first in each test, and
// tests that run several games shut the engine down between them.
struct Table {
  int players;
  int design;
  uint32_t seed;
};
void PrintTo(const Table& t, std::ostream* out) {
  *out << t.players << " players, design " << t.design << ", seed " << t.seed;
}

// gtest accepts only letters, digits and underscores here, and names must be unique: Table{2, 1,
// 1} becomes 2PlayersXSeed1.
std::string tableName(const ::testing::TestParamInfo<Table>& p) {
  return std::to_string(p.param.players) + "Players" + (p.param.design == 1 ? "X" : "Spiral") + "Seed" +
         std::to_string(p.param.seed);
}

class WholeGame : public GameFixture, public ::testing::WithParamInterface<Table> {
 protected:
  // Every card that has just come into the hand or onto the board keeps to the limits.
  void checkLimits() {
    PlayWithTwoPlayer* g = game();
    const board::Hand hand = g->currentHand();
    int placing = 0, removing = 0;
    for (int i = 1; i <= hand.size; ++i) {
      placing += board::isPlacingWild(hand.Card[i]);
      removing += board::isRemovingWild(hand.Card[i]);
    }
    EXPECT_LE(placing, 1);
    EXPECT_LE(removing, 1);
    for (int n = 1; n <= board::kBoardCells; ++n) {
      // A cell is examined once, when it turns from free to occupied. The human's chips are told
      // apart by colour, not by seat, so with four players the partner's red chips are passed over
      // too.
      if (g->IsOccupied[n] && !lastOccupied[n] && !isHumanCell(n)) {
        EXPECT_FALSE(board::isCornerCell(n));
        computerCards.push_back(g->CellCard[n]->getTag());
      }
      // Updated for free cells as well, so a cell that is emptied and taken again counts as new.
      lastOccupied[n] = g->IsOccupied[n];
    }
  }
  bool isHumanCell(int n) {
    const engine::Color3B c = game()->PlayerColor[1];
    return game()->Board.Owner[n] == board::Rgb{c.r, c.g, c.b};
  }
  bool lastOccupied[board::kCellSlots] = {};
  std::vector<int> computerCards;
};

TEST_P(WholeGame, GuestPlaysToAResultPopup) {
  const Table t = GetParam();
  startGame(t.players, t.design, t.seed);
  // The corners are occupied from the start. Unless they are preset before the first check, they
  // could pass for computer moves and fail the corner expectation.
  for (int n : {1, 10, 91, 100}) lastOccupied[n] = true;
  ASSERT_TRUE(playToTheEnd([&] { checkLimits(); }));
  const int result = game()->GameResult;
  EXPECT_TRUE(result == board::kHumanWon || result == board::kHumanLost || result == board::kTeamWon ||
              result == board::kTeamLost || result == board::kNoMoreCards)
      << result;
  // The result is set before the popup appears, so it must be absent now and present 0.6 seconds
  // later.
  EXPECT_FALSE(popupShown());
  advance(0.6);
  ASSERT_TRUE(popupShown());
  static const std::map<int, std::string> texts = {
      {1, "Congrest You Won."}, {2, "Opps, You lost."}, {3, "Congrest You Won."}, {4, "Opps, You lost."},
      {10, "Opps, No more cards."}};
  EXPECT_EQ(resultText(), texts.at(result));
  // Four players are scored as teams, which gives codes 3 and 4; smaller tables give 1 and 2.
  // Running out of cards, 10, can end either.
  if (t.players == 4) {
    EXPECT_TRUE(result == 3 || result == 4 || result == 10);
  } else {
    EXPECT_TRUE(result == 1 || result == 2 || result == 10);
  }
  for (int c : computerCards) EXPECT_FALSE(board::isWildCard(c)) << c;
  EXPECT_GT(humanMoves.size(), 3u);
  // Nothing moves after the end.
  const int occupied = game()->Board.occupiedCount();
  advance(3.0);
  EXPECT_EQ(game()->Board.occupiedCount(), occupied);
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeGame,
                         ::testing::Values(Table{2, 1, 1}, Table{2, 2, 2}, Table{3, 1, 3}, Table{3, 2, 4},
                                           Table{4, 1, 5}, Table{4, 2, 6}),
                         tableName);

class SeededGame : public GameFixture {
 protected:
  // The whole game as text: every human move and the board at the end.
  std::string playAndRecord(int players, int design, uint32_t seed) {
    startGame(players, design, seed);
    // Moves of an earlier game in the same test would otherwise end up in this game's text.
    humanMoves.clear();
    EXPECT_TRUE(playToTheEnd());
    std::ostringstream out;
    for (const runner::HumanMove& m : humanMoves) out << m.slot << ":" << m.cell << " ";
    out << "| result " << game()->GameResult << " |";
    for (int n = 1; n <= board::kBoardCells; ++n) {
      const board::Rgb o = game()->Board.Owner[n];
      // One number per owner colour: red gives 765, green 255, yellow 980, and a free cell -1.
      out << (game()->IsOccupied[n] ? int(o.r) * 3 + int(o.g) : -1) << ",";
    }
    // The board has to be read before this; afterwards the same test can start another game.
    Headless::shutdown();
    return out.str();
  }
};

TEST_F(SeededGame, TheSameSeedReplaysTheSameGame) {
  const std::string first = playAndRecord(3, 2, 77);
  const std::string again = playAndRecord(3, 2, 77);
  // A different seed must change the text, otherwise the equality above would also hold for a game
  // that ignores its seed.
  const std::string other = playAndRecord(3, 2, 78);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(SeededGame, ManySeededGamesKeepTheDrawLimits) {
  std::map<int, int> results;
  for (uint32_t seed = 100; seed < 112; ++seed) {
    // Seed 100 gives three players on design 1, 101 four on design 2, 102 two on design 1. Twelve
    // seeds in a row cover each of the six pairings twice.
    const int players = 2 + static_cast<int>(seed % 3);
    startGame(players, 1 + static_cast<int>(seed % 2), seed);
    ASSERT_TRUE(playToTheEnd([&] {
      const board::Hand hand = game()->currentHand();
      int placing = 0, removing = 0;
      for (int i = 1; i <= hand.size; ++i) {
        placing += board::isPlacingWild(hand.Card[i]);
        removing += board::isRemovingWild(hand.Card[i]);
      }
      // A failed ASSERT inside the lambda leaves only the lambda: the failure is recorded, but the
      // game plays on.
      ASSERT_LE(placing, 1);
      ASSERT_LE(removing, 1);
    })) << seed;
    ++results[game()->GameResult];
    Headless::shutdown();
  }
  // At least two different results must occur, so the seeds don't all end alike.
  EXPECT_GE(results.size(), 2u);
}

TEST_F(SeededGame, ReplayAfterTheEndStartsAFreshGameAndSpendsALife) {
  startGame(2, 1, 21, Player{Player::SignedIn, 4});
  EXPECT_EQ(Settings::getInstance()->totalFish(), 3);
  ASSERT_TRUE(playToTheEnd());
  advance(0.6);
  ASSERT_TRUE(popupShown());
  // Kept to tell the two games apart; after the replay tap it is only compared, never
  // dereferenced.
  PlayWithTwoPlayer* first = game();
  tapItem(first->PopupReplayButton);
  advance(1.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  // Just the four corners are occupied on a fresh board.
  EXPECT_EQ(game()->Board.occupiedCount(), 4);
  EXPECT_EQ(game()->GameResult, 0);
  // Four lives, less one for the first game and one for the replay.
  EXPECT_EQ(Settings::getInstance()->totalFish(), 2);
  EXPECT_EQ(TotalLife, 2);
  ASSERT_TRUE(playToTheEnd());
  advance(0.6);
  tapItem(game()->PopupMenuButton);
  advance(1.0);
  EXPECT_NE(layerOf<LevelOptionSelection>(), nullptr);
  // Leaving through the menu button costs no further life.
  EXPECT_EQ(Settings::getInstance()->totalFish(), 2);
}

TEST_F(SeededGame, BackKeyDuringAGameLeavesForTheOptions) {
  startGame(4, 2, 31);
  // Up to three human turns, fewer if the game ends early.
  for (int i = 0; i < 3 && !game()->isGameEnded(); ++i) {
    ASSERT_TRUE(advanceUntil([&] { return humansTurn(); }, 5.0));
    playHumanTurn();
  }
  advance(0.5);  // a computer move is pending
  // The back key is pressed twice with no advance between; the repeat must not keep the options
  // from appearing.
  Headless::pressBack();
  Headless::pressBack();
  advance(2.0);
  EXPECT_NE(layerOf<LevelOptionSelection>(), nullptr);
}

TEST_F(SeededGame, RunnerSessionFromTheOptionsScenePrintsMovesLinesAndResult) {
  // Only the engine is started here, because the game itself has to come from tapping play in the
  // options scene.
  startEngine(3, 2, 5);
  engine::Director::getInstance()->runWithScene(LevelOptionSelection::createScene(1));
  Headless::stepFrame();
  advance(1.2);
  tapItem(layerOf<LevelOptionSelection>()->playItem());
  std::ostringstream out;
  runner::Trace trace(out);
  runner::BoardSessionReport report;
  // An empty string means the session succeeded; otherwise the trace so far is printed with the
  // failure.
  ASSERT_EQ(runner::playBoardGame(trace, 900, &report), "") << out.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("game: 3 players, design Spiral"), std::string::npos) << text;
  EXPECT_NE(text.find("You (Tester, a guest) places a chip on "), std::string::npos) << text;
  EXPECT_NE(text.find("Computer 1 places a chip on "), std::string::npos) << text;
  EXPECT_NE(text.find("result: "), std::string::npos) << text;
  if (report.result != board::kNoMoreCards) {
    EXPECT_NE(text.find("line completed by"), std::string::npos) << text;
    // With three players one line wins, so the first line completed is also the last.
    EXPECT_EQ(report.lines, 1);
  }
  EXPECT_GT(report.humanMoves, 0);
  EXPECT_GT(report.computerMoves, 0);
}

}  // namespace
}  // namespace boardtest
