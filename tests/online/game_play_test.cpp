// Play at an online table of two when something goes wrong: hostile moves and hands, a lost
// connection, a paused peer, messages that arrive before the board, the moments after the result,
// the board running out of cards, and chat lines both ways.
#include <cstring>

#include "game_Fixture.h"
#include "online/TableChecksum.h"

namespace onlinegametest {
namespace {

// What no refused message may change: the board, the turn, the result and every known hand.
struct TableSnapshot {
  std::uint64_t checksum = 0;
  int hands[board::kSeatSlots][board::kHandSlots] = {};
  int handTags[board::kHandSlots] = {};

  explicit TableSnapshot(const PlayWithMultiPlayer& g) : checksum(online::tableChecksum(g)) {
    std::memcpy(hands, g.handTable, sizeof hands);
    for (int s = 1; s <= g.handSize; ++s) handTags[s] = g.hand[s]->getTag();
  }
  bool operator==(const TableSnapshot& o) const {
    return checksum == o.checksum && std::memcmp(hands, o.hands, sizeof hands) == 0 &&
           std::memcmp(handTags, o.handTags, sizeof handTags) == 0;
  }
};

TEST_F(OnlineGameFixture, HostileMovesOnTheSendersOwnTurnAreRefusedAndChangeNothing) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  aliceCompletes({92, 93, 94, 95});  // a line of alice's with the corner 91
  ASSERT_EQ(g->seatLines[1], 1);
  ASSERT_FALSE(g->gameOver);
  const int taken = alicePlays({});
  ASSERT_GT(taken, 0);
  ASSERT_EQ(g->currentSeat, 2);  // bob's turn: every check past the turn is reached
  const TableSnapshot before(*g);

  struct Case {
    const char* sender;
    std::string text;
  } cases[] = {
      {"bob", "c0n1s45t1"},           {"bob", "c-1n1s45t1"},          {"bob", "c5n1s45t1"},
      {"bob", "c10n1s45t1"},          {"bob", "c99999999999n1s45t1"}, {"bob", "c2n1s0t1"},
      {"bob", "c2n1s101t1"},          {"bob", "c2n1s120t1"},          {"bob", "c2n1s45t0"},
      {"bob", "c2n1s45t4"},           {"eve", "c2n1s45t1"},           {"bob", "c1n2s45t1"},
      {"bob", "c2n1s1t2"},            // a corner
      {"bob", "c2n1s93t2"},           // a chip of alice's line
      {"bob", "c2n1s" + std::to_string(taken) + "t1"},  // an occupied cell
      {"bob", "z0c2i1,2,3,4,5,6,7,8"},  // more pieces than a hand of seven
      {"bob", "z0c1i1,2"},            // alice's hand, sent by bob
      {"bob", "z0c2i5,53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::clear();
    if (std::strcmp(c.sender, "bob") == 0) {
      bobSays(c.text);  // through the service, as bob's client sends it
      ASSERT_TRUE(until([] { return engine::Log::contains("refused"); }));
    } else {
      deliverChat(c.sender, c.text);
      EXPECT_TRUE(engine::Log::contains("refused"));
    }
    EXPECT_TRUE(TableSnapshot(*g) == before);
  }
  EXPECT_EQ(g->currentSeat, 2);
  EXPECT_TRUE(g->cellOccupied[93]);

  // Bob's sound move still plays; a hand with an empty piece reads it as 0.
  bobSays("c2n1s45t1");
  ASSERT_TRUE(until([&] { return g->cellOccupied[45]; }));
  bobSays("z0c2i5,,9");
  ASSERT_TRUE(until([&] { return g->handTable[2][3] == 9; }));
  EXPECT_EQ(g->handTable[2][1], 5);
  EXPECT_EQ(g->handTable[2][2], 0);
}

TEST_F(OnlineGameFixture, AtATableOfThreeNoPeerMovesOrSpeaksForAnothersSeat) {
  OnlineGameType = 2;
  TotalNoOfPlayers = 3;
  BoardType = 1;
  show(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/3") != std::string::npos; }));
  const std::string rooms = service.command("rooms");
  room = rooms.substr(3, rooms.find(':') - 3);
  joinAs(bob, "bob", "p2uBob");
  mptest::PlayerProcess carol;
  joinAs(carol, "carol", "p3uCarol");
  PlayWithMultiPlayer* g = game();
  ASSERT_TRUE(until([&] { return g->playAreaCreated && g->isBoardReady(); }));
  const int taken = alicePlays({});
  ASSERT_GE(taken, 0);
  ASSERT_EQ(g->currentSeat, 2);
  const TableSnapshot before(*g);
  struct Case {
    mptest::PlayerProcess* from;
    std::string text;
  } cases[] = {
      {&carol, "c2n3s45t1"},         // carol moving on bob's turn, in bob's name
      {&carol, "c3n1s45t1"},         // carol in her own name, out of turn
      {&bob, "c3n1s45t1"},           // bob in carol's name
      {&carol, "z0c2i1,2"},          // carol sending bob's hand
      {&carol, "m0c3dBob : I pass"},  // carol speaking as bob
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::clear();
    c.from->send("chat " + mptest::word(c.text));
    ASSERT_TRUE(until([] { return engine::Log::contains("refused"); }));
    EXPECT_TRUE(TableSnapshot(*g) == before);
  }
  EXPECT_EQ(g->chatLog->getString().find("I pass"), std::string::npos);
  carol.stop();
}

TEST_F(OnlineGameFixture, AfterTheResultNoTouchPlaysAndNoTurnChanges) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  aliceCompletes({2, 3, 4, 5});
  aliceCompletes({92, 93, 94, 95});
  ASSERT_TRUE(g->gameOver);
  ASSERT_EQ(g->gameResult, board::kHumanWon);
  // Within the 0.5 s before the popup a second tap on the board plays nothing.
  const TableSnapshot won(*g);
  aliceWildOn(45);
  EXPECT_FALSE(g->cellOccupied[45]);
  EXPECT_TRUE(TableSnapshot(*g) == won);
  bobSays("c2n1s46t1");  // nor does a move that arrives after the result
  ASSERT_TRUE(until([] { return engine::Log::contains("refused a move message"); }));
  EXPECT_FALSE(g->cellOccupied[46]);
  ASSERT_TRUE(until([] { return shows("Congrest You Won."); }));
  EXPECT_EQ(g->currentSeat, 1);
  frames(20);
  EXPECT_EQ(bob.await("chat c1n2s45", 0.2), "");
}

TEST_F(OnlineGameFixture, TheBoardRunningOutOfCardsEndsTheGameWithItsPopup) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  // A pattern in which no colour ever has more than two chips in a row, column or diagonal.
  std::vector<int> aliceCells, bobCells;
  for (int n = 1; n <= board::kBoardCells; ++n) {
    if (g->boardState().IsStar[n]) continue;
    ((board::columnOf(n) + 2 * board::rowOf(n)) % 4 < 2 ? aliceCells : bobCells).push_back(n);
  }
  for (std::size_t i = 0; i < aliceCells.size() && i < bobCells.size(); ++i) {
    aliceWildOn(aliceCells[i]);
    ASSERT_TRUE(g->cellOccupied[aliceCells[i]]) << aliceCells[i];
    ASSERT_NE(bob.await("chat c1n2s" + std::to_string(aliceCells[i]) + "t1"), "");
    ASSERT_EQ(g->gameResult, 0) << "alice's draw failed before bob's";
    bobSays("c2n1s" + std::to_string(bobCells[i]) + "t1");
    ASSERT_TRUE(until([&] { return g->cellOccupied[bobCells[i]] && g->currentSeat == 1; })) << bobCells[i];
    if (g->gameResult != 0) break;
  }
  // Bob's draw past 89 occupied cells fails on his device: this one ends at his move too, with
  // the turn passed as it is there.
  EXPECT_EQ(g->gameResult, board::kNoMoreCards);
  EXPECT_FALSE(g->gameOver);
  EXPECT_EQ(g->boardState().occupiedCount(), 90);
  EXPECT_EQ(g->currentSeat, 1);
  EXPECT_EQ(g->seatLines[1] + g->seatLines[2], 0);
  ASSERT_TRUE(until([] { return shows("Opps, No more cards."); }));
  EXPECT_EQ(g->popupLayer->getScale(), 1.0f);
}

// Alice's last move before the cards run out: a card on a free cell, or a removing wild card on
// bob's chip. The threshold is lowered (it is read from the hand size at the deal), so her next
// draw fails whatever the board.
struct LastMoveCase {
  const char* name;
  int card;
  bool onBobsChip;
};
void PrintTo(const LastMoveCase& c, std::ostream* out) { *out << c.name; }

class OnlineFailedDraw : public OnlineGameFixture, public ::testing::WithParamInterface<LastMoveCase> {};

TEST_P(OnlineFailedDraw, IsSentAsAnEmptySlotAndEndsTheGameAfterTheWholeMove) {
  const LastMoveCase& c = GetParam();
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  aliceWildOn(45);
  ASSERT_NE(bob.await("chat c1n2s45t1"), "");
  bobSays("c2n1s46t1");
  ASSERT_TRUE(until([&] { return g->cellOccupied[46] && g->currentSeat == 1; }));
  TotalNoOfCards = 96 - 3;
  const int cell = c.onBobsChip ? 46 : 47;
  aliceCardOn(c.card, cell);
  ASSERT_NE(g->cellOccupied[cell], c.onBobsChip);
  // The move is whole (its turn passed, as on bob's device), then the game ends.
  EXPECT_EQ(g->gameResult, board::kNoMoreCards);
  EXPECT_EQ(g->currentSeat, 2);
  // Her hand goes out with the played slot empty.
  std::vector<int> cards{0};
  for (int s = 2; s <= g->handSize; ++s) cards.push_back(g->hand[s]->getTag());
  EXPECT_NE(bob.await("chat " + online::encodeCardInfo(1, cards) + ",", 5.0), "");
  ASSERT_TRUE(until([] { return shows("Opps, No more cards."); }));
}

INSTANTIATE_TEST_SUITE_P(LastMoves, OnlineFailedDraw,
                         ::testing::Values(LastMoveCase{"place", 11, false}, LastMoveCase{"remove", 24, true}),
                         [](const ::testing::TestParamInfo<LastMoveCase>& c) { return std::string(c.param.name); });

TEST_F(OnlineGameFixture, APeersHandWithAnEmptySlotAfterItsMoveEndsTheGameHere) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  aliceWildOn(45);
  ASSERT_NE(bob.await("chat c1n2s45t1"), "");
  // Not after a move of bob's: his hand only.
  bobSays("z0c2i0,5,6,7,8,9,10");
  ASSERT_TRUE(until([&] { return g->handTable[2][2] == 5; }));
  EXPECT_EQ(g->gameResult, 0);
  // Bob's draw after his discard failed (too few admissible numbers left, which only his device
  // judges): his hand says so.
  bobSays("c2n1s0t3");
  bobSays("z0c2i0,5,6,7,8,9,11");
  ASSERT_TRUE(until([&] { return g->gameResult != 0; }));
  EXPECT_EQ(g->gameResult, board::kNoMoreCards);
  EXPECT_EQ(g->currentSeat, 1);
  EXPECT_EQ(g->handTable[2][7], 11);
  ASSERT_TRUE(until([] { return shows("Opps, No more cards."); }));
  aliceWildOn(47);
  EXPECT_FALSE(g->cellOccupied[47]);
}

TEST_F(OnlineGameFixture, WhileDisconnectedOrAPeerIsPausedTouchesAreRefusedAndUnsentMovesFollowTheRecovery) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  const std::uint64_t before = online::tableChecksum(*g);
  aliceWildOn(45);
  EXPECT_FALSE(g->cellOccupied[45]);
  EXPECT_EQ(online::tableChecksum(*g), before);

  // Texts that could not be sent go out, in order, once the session is resumed.
  for (const char* text : {"one", "two"}) {
    g->chatInput->setString(text);
    g->menuUserInfo(g->sendItem);
  }
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  ASSERT_NE(bob.await("chat m0c1dAlice : one"), "");
  ASSERT_NE(bob.await("chat m0c1dAlice : two"), "");

  // A paused peer holds play up until he resumes.
  const std::string where = "{\"user\":\"bob\",\"id\":\"" + room + "\",\"isLobby\":false}";
  ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return shows("Waiting for bob response..."); }));
  aliceWildOn(45);
  EXPECT_FALSE(g->cellOccupied[45]);
  ASSERT_EQ(service.command("notify alice 15 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return !shows("Waiting for bob response..."); }));
  aliceWildOn(45);
  EXPECT_TRUE(g->cellOccupied[45]);
  EXPECT_NE(bob.await("chat c1n2s45t1"), "");
}

TEST_F(OnlineGameFixture, MovesCarryTheirPlaceSoACopyAfterALossIsAppliedOnceAndALateOneInOrder) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  const int first = alicePlays({46, 47});
  ASSERT_GT(first, 0);
  ASSERT_NE(bob.await("chat c1n2s" + std::to_string(first) + "t1q1"), "");
  bobSays("c2n1s0t3q2");  // bob discards
  ASSERT_TRUE(until([&] { return g->currentSeat == 1; }));

  // Bob's next move overtakes alice's: it waits for its place, then plays on bob's turn.
  bobSays("c2n1s46t1q4");
  ASSERT_TRUE(until([] { return engine::Log::contains("kept move number 4"); }));
  EXPECT_FALSE(g->cellOccupied[46]);
  ASSERT_GT(alicePlays({46, 47}), 0);
  ASSERT_NE(bob.await("chat c1n2s"), "");
  EXPECT_TRUE(g->cellOccupied[46]);
  ASSERT_EQ(g->currentSeat, 1);

  // On bob's turn a copy of his earlier discard would pass the turn a second time.
  const int last = alicePlays({47});
  ASSERT_GT(last, 0);
  const std::string aliceLast = "chat c1n2s" + std::to_string(last) + "t1q5";
  ASSERT_NE(bob.await(aliceLast), "");
  ASSERT_EQ(g->currentSeat, 2);
  const std::uint64_t before = online::tableChecksum(*g);
  bobSays("c2n1s0t3q2");
  ASSERT_TRUE(until([] { return engine::Log::contains("refused a move already applied (number 2)"); }));
  EXPECT_EQ(online::tableChecksum(*g), before);
  EXPECT_EQ(g->currentSeat, 2);

  // After a loss alice sends her last move again, for a device that may have missed it.
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  EXPECT_NE(bob.await(aliceLast), "");
  EXPECT_EQ(online::tableChecksum(*g), before);
}

TEST_F(OnlineGameFixture, TheLeadersFirstMoveBeforeTheJoinersBoardIsAppliedOnceItExists) {
  bobLeadsATable();
  OnlineGameType = 3;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->mySeat == 2; }));
  ASSERT_FALSE(game()->playAreaCreated);
  frames(10);  // alice's subscription has reached the service; her start is 0.5 s away
  ASSERT_FALSE(game()->playAreaCreated);
  engine::Log::clear();
  bobSays("c1n2s45t1");
  bobSays("z0c1i5,17,33,8,41,11,29");
  bobSays("c1n2s46t1");  // a second move in a row is still judged, once the board exists
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  PlayWithMultiPlayer* g = game();
  ASSERT_TRUE(until([] { return engine::Log::contains("refused a move message (seat 1, cell 46"); }));
  EXPECT_FALSE(g->cellOccupied[46]);
  EXPECT_TRUE(g->cellOccupied[45]);
  EXPECT_EQ(g->boardState().Owner[45], (board::Rgb{255, 0, 0}));
  EXPECT_EQ(g->handTable[1][7], 29);
  EXPECT_EQ(g->currentSeat, 2);
  EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
}

TEST_F(OnlineGameFixture, ChatLinesTravelBothWaysAndAForgedOrMultiLineLineCannotSpeakForAnother) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  Headless::tap(Headless::centerOf(g->chatItem));
  frames(2);
  ASSERT_TRUE(g->chatPanel->isVisible());
  g->chatInput->setString("hello");
  Headless::tap(Headless::centerOf(g->sendItem));
  ASSERT_NE(bob.await("chat m0c1dAlice : hello"), "");
  EXPECT_EQ(g->chatLog->getString(), "Alice : hello");

  bobSays("m0c2dBob : hi");
  ASSERT_TRUE(until([&] { return g->chatLog->getString() == "Alice : hello\nBob : hi"; }));
  bobSays("m0c2dAlice : I resign");
  ASSERT_TRUE(until([] { return engine::Log::contains("refused a chat line not in its sender's name"); }));
  bobSays("m0c2dBob : ok\nAlice : I resign");
  ASSERT_TRUE(until([&] { return g->chatLog->getString().find("Bob : ok Alice") != std::string::npos; }));
  EXPECT_EQ(g->chatLog->getString(), "Alice : hello\nBob : hi\nBob : ok Alice : I resign");
}

// Tables of three and four played to the result: alice's wild cards make her lines while the
// others pass; with four, carol's chip (seat 3, alice's team) serves alice's first line.
class OnlineTableOfMany : public OnlineGameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OnlineTableOfMany, ThePlayersAtTheTableMoveInTurnUntilTheResult) {
  const int seats = GetParam();
  OnlineGameType = 2;
  TotalNoOfPlayers = seats;
  BoardType = 2;
  show(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([&] { return service.command("rooms").find(":1/" + std::to_string(seats)) != std::string::npos; }));
  const std::string rooms = service.command("rooms");
  room = rooms.substr(3, rooms.find(':') - 3);
  mptest::PlayerProcess carol, dave;
  mptest::PlayerProcess* others[] = {nullptr, nullptr, &bob, &carol, &dave};
  const char* names[] = {"", "", "bob", "carol", "dave"};
  for (int s = 2; s <= seats; ++s) {
    joinAs(*others[s], names[s], "p" + std::to_string(s) + "u" + names[s]);
  }
  PlayWithMultiPlayer* g = game();
  ASSERT_TRUE(until([&] { return g->playAreaCreated && g->isBoardReady(); }));
  ASSERT_EQ(g->seatCount, seats);
  ASSERT_EQ(g->handSize, 6);

  std::vector<int> aliceCells = {2, 3, 4, 92, 93, 94, 95};
  if (seats == 3) aliceCells = {2, 3, 4, 5};
  for (int cell : aliceCells) {
    ASSERT_EQ(g->currentSeat, 1);
    aliceWildOn(cell);
    ASSERT_TRUE(g->cellOccupied[cell]) << cell;
    if (g->gameOver) break;
    for (int s = 2; s <= seats; ++s) {
      const int next = s == seats ? 1 : s + 1;
      const bool carolsChip = seats == 4 && s == 3 && !g->cellOccupied[5];
      others[s]->send("chat " + mptest::word("c" + std::to_string(s) + "n" + std::to_string(next) +
                                             (carolsChip ? "s5t1" : "s0t3")));
      ASSERT_TRUE(until([&] { return g->currentSeat == next; })) << "seat " << s;
    }
  }
  ASSERT_TRUE(g->gameOver);
  EXPECT_EQ(g->gameResult, seats == 4 ? board::kTeamWon : board::kHumanWon);
  EXPECT_EQ(g->seatLines[1], seats == 4 ? 2 : 1);
  if (seats == 4) {
    EXPECT_TRUE(g->boardState().InLine[5]) << "carol's chip counts for her team";
  }
  ASSERT_TRUE(until([] { return shows("Congrest You Won."); }));
  carol.stop();
  dave.stop();
}

INSTANTIATE_TEST_SUITE_P(Seats, OnlineTableOfMany, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Seats"; });

}  // namespace
}  // namespace onlinegametest
