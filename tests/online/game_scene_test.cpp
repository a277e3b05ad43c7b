// The online game scene against the stand-in service: a table of two created and filled, moves
// exchanged both ways, a line and the result, hostile messages refused, and a dropped connection
// recovered under the reconnecting overlay, and each overlay removed only by its own end.
#include <cstring>

#include "game_Fixture.h"

namespace onlinegametest {
namespace {

TEST_F(OnlineGameFixture, CreatedTableFillsAndMovesTravelBothWaysUntilALineDecides) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
  EXPECT_EQ(g->seatNames[2], "Bob");
  EXPECT_EQ(g->seatUserIds[2], "bob");
  EXPECT_FALSE(shows("Waiting For User To Join."));
  EXPECT_EQ(strRoomId, room);

  // Bob completes the bottom row with the corner 1, then the top row with the corner 91.
  const int bobCells[] = {2, 3, 4, 5, 92, 93, 94, 95};
  const std::set<int> keepFree(std::begin(bobCells), std::end(bobCells));
  for (int cell : bobCells) {
    const int taken = alicePlays(keepFree);
    ASSERT_GE(taken, 0) << "alice found no move";
    const std::string expected = "chat c1n2s" + std::to_string(taken) + "t" + (taken == 0 ? "3" : "1");
    ASSERT_NE(bob.await(expected), "") << expected;
    EXPECT_EQ(g->currentSeat, 2);
    EXPECT_EQ(g->turnLabel->getString(), "Bob Turn.");
    // Alice's hand follows her move.
    ASSERT_NE(bob.await("chat z0c1i"), "");

    bobSays("c2n1s" + std::to_string(cell) + "t1");
    ASSERT_TRUE(until([&] { return g->cellOccupied[cell]; })) << cell;
    if (cell != 95) {
      EXPECT_EQ(g->currentSeat, 1);
      EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
    }
  }
  EXPECT_EQ(g->seatLines[2], 2);
  EXPECT_TRUE(g->boardState().InLine[1]);
  EXPECT_TRUE(g->boardState().InLine[91]);
  EXPECT_EQ(g->gameResult, board::kHumanLost);
  ASSERT_TRUE(until([] { return shows("Opps, You lost."); }));
  EXPECT_EQ(g->popupLayer->getScale(), 1.0f);
}

TEST_F(OnlineGameFixture, HostileMessagesAreRefusedAndLeaveTheBoardAlone) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  const board::BoardState before = g->boardState();
  int tableBefore[board::kSeatSlots][board::kHandSlots];
  std::memcpy(tableBefore, g->handTable, sizeof tableBefore);

  // Through the service: a move out of turn (it is alice's) and a cell off the board.
  engine::Log::clear();
  bobSays("c2n1s45t1");
  ASSERT_TRUE(until([] { return engine::Log::contains("refused a move message"); }));

  // Straight into the listener, as the client would deliver them.
  struct Case {
    const char* sender;
    std::string text;
  } cases[] = {
      {"eve", "c1n2s45t1"},                 // a user not at the table
      {"bob", "c1n2s45t1"},                 // bob moving for alice's seat
      {"bob", "c2n1s999t1"},                // out of turn and off the board
      {"bob", "c2n1s-4t2"},
      {"bob", "c9n1s45t1"},
      {"bob", "c2n1s45t7"},
      {"bob", "z0c1i5,6"},                  // bob sending alice's hand
      {"bob", "z0c2i5,99"},                 // no such card
      {"bob", "z0c2i1,2,3,4,5,6,7,8"},      // more cards than a hand holds
      {"bob", "z0c7i5"},
      {"bob", "c2n1s45t1" + std::string(600, 'x')},  // longer than any chat text
      {"", "m0c2dhi"},
  };
  for (const Case& c : cases) {
    Cloud::chat_struct chat;
    chat.sender = c.sender;
    chat.chat = c.text;
    g->onChatReceived(chat);
  }
  for (int n = 1; n <= board::kBoardCells; ++n) {
    EXPECT_EQ(g->boardState().IsOccupied[n], before.IsOccupied[n]) << n;
    EXPECT_EQ(g->boardState().Owner[n], before.Owner[n]) << n;
  }
  EXPECT_EQ(std::memcmp(tableBefore, g->handTable, sizeof tableBefore), 0);
  EXPECT_EQ(g->currentSeat, 1);
  EXPECT_EQ(g->chatLog->getString().find("hi"), std::string::npos);

  // A well-formed hand from bob is stored in his row.
  Cloud::chat_struct hand;
  hand.sender = "bob";
  hand.chat = "z0c2i5,17,33";
  g->onChatReceived(hand);
  EXPECT_EQ(g->handTable[2][1], 5);
  EXPECT_EQ(g->handTable[2][3], 33);
}

TEST_F(OnlineGameFixture, ADroppedConnectionShowsReconnectingAndPlayGoesOn) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  const int taken = alicePlays({});
  ASSERT_GT(taken, 0);
  ASSERT_NE(bob.await("chat c1n2s" + std::to_string(taken) + "t1"), "");

  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  EXPECT_EQ(g->overlay != nullptr, true);
  // Bob sees alice paused; the scene retries every 5.0 s until the session is resumed.
  ASSERT_NE(bob.await("paused alice"), "");
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  EXPECT_EQ(g->overlay, nullptr);
  EXPECT_TRUE(g->cellOccupied[taken]);
  EXPECT_EQ(g->currentSeat, 2);

  // The table still works after the recovery.
  int free = 0;
  for (int n = 2; n < 100 && free == 0; ++n) free = g->cellOccupied[n] ? 0 : n;
  bobSays("c2n1s" + std::to_string(free) + "t1");
  ASSERT_TRUE(until([&] { return g->cellOccupied[free]; }));
  EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
}

TEST_F(OnlineGameFixture, ThePauseOfAnotherPlayerIsShownUntilHeResumes) {
  seatTwoPlayers();
  const std::string where = "{\"user\":\"bob\",\"id\":\"" + room + "\",\"isLobby\":false}";
  ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return shows("Waiting for bob response..."); }));
  ASSERT_EQ(service.command("notify alice 15 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return !shows("Waiting for bob response..."); }));
}

TEST_F(OnlineGameFixture, AResumeRemovesOnlyTheOverlayShownForThatUser) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  auto waitingFor = [](const std::string& user) { return shows("Waiting for " + user + " response..."); };
  struct Case {
    std::vector<std::string> paused;  // in this order
    std::string resumes;
    std::vector<std::string> stay;
  } cases[] = {
      {{"bob", "cid"}, "bob", {"cid"}},  // the one under another
      {{"bob", "cid"}, "cid", {"bob"}},  // the one on top
      {{"bob", "cid", "dee"}, "cid", {"bob", "dee"}},
      {{"bob"}, "cid", {"bob"}},  // a resume without a pause removes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resumes);
    for (const std::string& user : c.paused) g->onUserPaused(user, room, false);
    g->onUserResumed(c.resumes, room, false);
    EXPECT_FALSE(waitingFor(c.resumes));
    for (const std::string& user : c.stay) EXPECT_TRUE(waitingFor(user)) << user;
    for (const std::string& user : c.stay) g->onUserResumed(user, room, false);
    EXPECT_EQ(g->overlay, nullptr);
  }
}

TEST_F(OnlineGameFixture, AResumeLeavesTheWaitingLineOfALeader) {
  OnlineGameType = 2;
  TotalNoOfPlayers = 2;
  show(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([] { return shows("Waiting For User To Join."); }));
  game()->onUserResumed("bob", "", false);
  EXPECT_TRUE(shows("Waiting For User To Join."));
  EXPECT_NE(game()->overlay, nullptr);
}

TEST_F(OnlineGameFixture, TheStartRemovesTheWaitingLineAndLeavesALossAndAPauseShownOverIt) {
  OnlineGameType = 2;
  TotalNoOfPlayers = 2;
  show(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([] { return shows("Waiting For User To Join."); }));
  PlayWithMultiPlayer* g = game();
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  g->onUserPaused("bob", "", false);
  g->removeStartGameLayer();  // as the start of play does
  EXPECT_FALSE(shows("Waiting For User To Join."));
  EXPECT_TRUE(shows("Reconnecting ..."));
  EXPECT_TRUE(shows("Waiting for bob response..."));
  g->onUserResumed("bob", "", false);
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  EXPECT_EQ(g->overlay, nullptr);
}

TEST_F(OnlineGameFixture, AResumeLeavesThisDevicesReconnectingOverlay) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  g->onUserPaused("bob", room, false);
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  ASSERT_TRUE(until([] { return shows("Reconnecting ..."); }));
  // Bob's resume comes while alice's own connection is still lost.
  g->onUserResumed("bob", room, false);
  EXPECT_FALSE(shows("Waiting for bob response..."));
  EXPECT_TRUE(shows("Reconnecting ..."));
  // The recovery removes its own overlay, and no other is left.
  ASSERT_TRUE(until([] { return !shows("Reconnecting ..."); }, 30.0));
  EXPECT_EQ(g->overlay, nullptr);
}

// Bob leads; alice joins his table (by automatch or by picking it from the list) and takes seat 2.
void expectSeatedAtBobsTable(const std::string& room, PlayWithMultiPlayer* g) {
  EXPECT_EQ(g->mySeat, 2);
  EXPECT_EQ(BoardType, 2);
  EXPECT_EQ(g->seatNames[1], "Bob");
  EXPECT_EQ(g->turnLabel->getString(), "Bob Turn.");
  EXPECT_EQ(strRoomId, room);
  EXPECT_NE(g->chatLog->getString().find("Alice has joined the game."), std::string::npos);
}

TEST_F(OnlineGameFixture, AutomatchSeatsTheJoinerAtSeatTwoAndTheLeaderMovesFirst) {
  bobLeadsATable();
  OnlineGameType = 3;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  PlayWithMultiPlayer* g = game();
  expectSeatedAtBobsTable(room, g);

  int free = 0;
  for (int n = 2; n < 100 && free == 0; ++n) free = g->cellOccupied[n] ? 0 : n;
  bobSays("c1n2s" + std::to_string(free) + "t1");
  ASSERT_TRUE(until([&] { return g->cellOccupied[free]; }));
  EXPECT_EQ(g->currentSeat, 2);
  EXPECT_EQ(g->turnLabel->getString(), "Your Turn.");
  EXPECT_EQ(g->boardState().Owner[free], (board::Rgb{255, 0, 0}));
}

TEST_F(OnlineGameFixture, TheTableListShowsBobsTableAndAPickJoinsIt) {
  bobLeadsATable();
  OnlineGameType = 1;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->roomListMenu && game()->roomListMenu->getChildrenCount() == 1; }));
  PlayWithMultiPlayer* g = game();
  engine::Node* row = g->roomListMenu->getChildren().front();
  EXPECT_EQ(row->getTag(), std::stoi(room));
  ASSERT_TRUE(until([] { return shows("Bob"); }));  // bob's display name replaces "User : bob"
  EXPECT_TRUE(shows("User : ----"));
  Headless::tap(Headless::centerOf(row));
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  expectSeatedAtBobsTable(room, g);
  EXPECT_TRUE(g->joinedFromList);
}

}  // namespace
}  // namespace onlinegametest
