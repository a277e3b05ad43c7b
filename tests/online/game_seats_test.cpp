// Seats at an online table: what a peer's seat data may change, which seat a joiner takes, and
// when a table counts as ready to play.
#include "game_Fixture.h"

namespace onlinegametest {
namespace {

TEST_F(OnlineGameFixture, SeatDataNeverRebindsMySeatOrAHeldSeatAndIsFrozenOncePlayStarts) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  struct Case {
    const char* user;
    const char* data;
  } cases[] = {
      {"eve", "p1uEve"},    // this player's seat
      {"eve", "p2uEve"},    // bob's seat
      {"bob", "p1uBob"},    // bob moving onto this player's seat
      {"bob", "p3uBob"},    // bob moving once play has started
      {"alice", "p2uMe"},   // an answer about this player
  };
  for (const Case& c : cases) deliverSeatInfo(c.user, c.data);
  EXPECT_EQ(g->mySeat, 1);
  EXPECT_EQ(g->seatUserIds[1], "alice");
  EXPECT_EQ(g->seatNames[1], "Alice");
  EXPECT_EQ(g->seatUserIds[2], "bob");
  EXPECT_EQ(g->seatNames[2], "Bob");
  EXPECT_EQ(g->seatUserIds[3], "");

  // This device's own messages come back from the service and are ignored as its own, silently.
  engine::Log::clear();
  deliverChat("alice", "c1n2s45t1");
  EXPECT_FALSE(engine::Log::contains("refused"));
  EXPECT_FALSE(g->cellOccupied[45]);
  // Eve's message is still not taken for this device's own, nor applied.
  deliverChat("eve", "c1n2s45t1");
  EXPECT_TRUE(engine::Log::contains("refused a message from a user not at this table"));
  EXPECT_FALSE(g->cellOccupied[45]);
}

TEST_F(OnlineGameFixture, AListedJoinerTakesTheLowestSeatThatNoListedUserClaims) {
  // Bob leads a table of three; carol sits at seat 3, seat 2 is free.
  bobLeadsATable(3, "b1u3");
  mptest::PlayerProcess carol;
  joinAs(carol, "carol", "p3uCarol");
  OnlineGameType = 1;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->roomListMenu && game()->roomListMenu->getChildrenCount() == 1; }));
  ASSERT_TRUE(until([] { return shows("Carol") && shows("Bob"); }));  // both users' seat data are known
  Headless::tap(Headless::centerOf(game()->roomListMenu->getChildren().front()));
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  PlayWithMultiPlayer* g = game();
  EXPECT_EQ(g->mySeat, 2);
  EXPECT_EQ(g->seatCount, 3);
  EXPECT_EQ(g->seatUserIds[1], "bob");
  EXPECT_EQ(g->seatUserIds[2], "alice");
  EXPECT_EQ(g->seatUserIds[3], "carol");
  carol.stop();
}

TEST_F(OnlineGameFixture, OfTwoJoinersOnOneSeatTheLaterNameMovesToTheFreeSeat) {
  bobLeadsATable(3, "b1u3");
  OnlineGameType = 1;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->roomListMenu && game()->roomListMenu->getChildrenCount() == 1; }));
  ASSERT_TRUE(until([] { return shows("Bob"); }));
  Headless::tap(Headless::centerOf(game()->roomListMenu->getChildren().front()));
  ASSERT_TRUE(until([this] { return game()->joinedFromList && game()->mySeat == 2 && !strRoomId.empty(); }));
  // Aaron joins at the same time and claims seat 2 as well; his name sorts first, so he keeps it.
  mptest::PlayerProcess aaron;
  joinAs(aaron, "aaron", "p2uAaron");
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  PlayWithMultiPlayer* g = game();
  EXPECT_EQ(g->mySeat, 3);
  EXPECT_EQ(g->seatUserIds[1], "bob");
  EXPECT_EQ(g->seatUserIds[2], "aaron");
  EXPECT_EQ(g->seatUserIds[3], "alice");
  // The other devices read the new seat from alice's seat data.
  aaron.send("getLiveUserInfo alice");
  const std::string answer = aaron.await("liveUserInfo alice");
  EXPECT_NE(answer.find(",p3uAlice,"), std::string::npos) << answer;
  aaron.stop();
}

TEST_F(OnlineGameFixture, PlayStartsOnlyWhenEverySeatIsHeldByOneUser) {
  OnlineGameType = 2;
  TotalNoOfPlayers = 3;
  BoardType = 1;
  engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return service.command("rooms").find(":1/3") != std::string::npos; }));
  const std::string rooms = service.command("rooms");
  room = rooms.substr(3, rooms.find(':') - 3);
  // Bob and carol both claim seat 2: the table is full, but seat 3 is empty.
  joinAs(bob, "bob", "p2uBob");
  mptest::PlayerProcess carol;
  joinAs(carol, "carol", "p2uCarol");
  PlayWithMultiPlayer* g = game();
  ASSERT_TRUE(until([] { return engine::Log::contains("for seat 2, held by another user"); }));
  frames(200);  // polls go on
  EXPECT_FALSE(g->playAreaCreated);
  EXPECT_TRUE(shows("Waiting For User To Join."));

  carol.send("setCustomUserData carol p3uCarol");
  ASSERT_TRUE(until([&] { return g->playAreaCreated; }));
  EXPECT_EQ(g->seatUserIds[2], "bob");
  EXPECT_EQ(g->seatUserIds[3], "carol");
  EXPECT_EQ(g->seatNames[3], "Carol");
  carol.stop();
}

}  // namespace
}  // namespace onlinegametest
