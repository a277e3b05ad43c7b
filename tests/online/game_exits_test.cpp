// Ways into and out of the online game: the life spent on entry, the back key during a connect
// attempt, the top bar's back button, the popup's Menu and Replay with the lives guard, and the
// client's listeners once the scene is gone.
#include "game_Fixture.h"
#include "online/PlayOnline.h"
#include "online/TableChecksum.h"
#include "settings/Settings.h"
#include "shell/LevelScreen.h"

namespace onlinegametest {
namespace {

constexpr const char* kHubName = "hub stand-in";

class OnlineExitTest : public OnlineGameFixture {
 protected:
  void SetUp() override {
    OnlineGameFixture::SetUp();
    Settings::destroyInstance();  // the lives file of this test's own folder
    shell::setHubSceneFactory([] {
      engine::Scene* hub = engine::Scene::create();
      hub->setName(kHubName);
      return hub;
    });
  }
  void TearDown() override {
    shell::setHubSceneFactory(nullptr);
    Settings::destroyInstance();
    OnlineGameFixture::TearDown();
  }
  bool hubShown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    return scene && scene->getName() == kHubName;
  }
  // Settles a scene change: the slide has ended.
  bool settled(const std::function<bool()>& shown) {
    return until([&] { return !inTransition() && shown(); });
  }
  Cloud::Client* client() { return Cloud::Client::getInstance(); }
  bool clientDisconnected() {
    return client() && client()->getState() == Cloud::ConnectionState::disconnected;
  }
  void startTable() {
    OnlineGameType = 2;
    TotalNoOfPlayers = 2;
    BoardType = 1;
    engine::Director::getInstance()->runWithScene(PlayWithMultiPlayer::createScene());
  }
  bool aliceWaitsAtANewTable() {
    return until([] { return shows("Waiting For User To Join."); }) &&
           until([this] { return service.command("rooms").find(":1/2") != std::string::npos; });
  }
};

TEST_F(OnlineExitTest, EnteringCostsASignedInPlayerOneLifeAndAGuestNone) {
  struct Case {
    bool guest, signedIn;
    int stored, left;
  } cases[] = {
      {false, true, 3, 2},
      {false, true, 0, 0},
      {true, false, 3, 3},
      {false, false, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "guest " << c.guest << " signed in " << c.signedIn << " lives " << c.stored);
    Settings* settings = Settings::getInstance();
    settings->eatFish(settings->totalFish());
    if (c.stored > 0) settings->addFish(c.stored);
    isPlayAsGaust = c.guest;
    isLogin = c.signedIn;
    TotalLife = c.stored;
    OnlineGameType = 2;
    engine::Scene* scene = PlayWithMultiPlayer::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Settings::getInstance()->totalFish(), c.left);
    EXPECT_EQ(TotalLife, c.left);
    engine::Director::getInstance()->runWithScene(scene);
    Headless::pressBack();
    ASSERT_TRUE(settled([this] { return shownLayer<PlayOnline>() != nullptr; }));
  }
}

TEST_F(OnlineExitTest, TheBackKeyDuringAConnectLeavesTheClientDisconnectedAndTheNextSceneConnects) {
  ASSERT_EQ(service.command("lookup chunked 800"), "ok");
  startTable();
  frames(3);
  ASSERT_EQ(client()->getState(), Cloud::ConnectionState::connecting);
  Headless::pressBack();
  ASSERT_TRUE(settled([this] { return shownLayer<PlayOnline>() != nullptr; }));
  // The attempt completes after the scene has gone; the client does not stay connected.
  ASSERT_TRUE(until([this] { return service.command("users").find("alice") == std::string::npos && clientDisconnected(); }));
  ASSERT_EQ(service.command("lookup normal"), "ok");

  engine::Director::getInstance()->replaceScene(PlayWithMultiPlayer::createScene());
  EXPECT_TRUE(aliceWaitsAtANewTable());
}

TEST_F(OnlineExitTest, ASceneThatFindsTheClientStillConnectedStartsItsOwnConnection) {
  startTable();
  ASSERT_TRUE(aliceWaitsAtANewTable());
  ASSERT_TRUE(until([] { return !strRoomId.empty(); }));
  const std::string first = strRoomId;
  // The scene goes without a leave path: the client stays connected, and the next scene's
  // connect would be refused.
  engine::Director::getInstance()->replaceScene(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([&] {
    return strRoomId != first && service.command("rooms").find(strRoomId + ":1/2") != std::string::npos;
  }));
  EXPECT_TRUE(shows("Waiting For User To Join."));
  EXPECT_EQ(client()->getState(), Cloud::ConnectionState::connected);
}

TEST_F(OnlineExitTest, TheTopBarsBackButtonLeavesTheRoomAndDisconnectsForTheModeScene) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  Headless::tap(Headless::centerOf(g->backItem));
  Headless::stepFrame();
  EXPECT_FALSE(g->backItem->isEnabled());
  EXPECT_FALSE(g->chatItem->isEnabled());
  ASSERT_TRUE(settled([this] { return shownLayer<LevelScreen>() != nullptr; }));
  EXPECT_NE(bob.await("userLeftRoom"), "") << "bob sees alice leave the table";
  EXPECT_TRUE(until([this] { return clientDisconnected(); }));
}

TEST_F(OnlineExitTest, ThePopupsMenuAndReplayLeadOutUnlessTheLivesGuardSendsToTheHub) {
  struct Case {
    const char* button;
    int lives;  // -1: a guest with one guest life
    const char* target;
  } cases[] = {
      {"Menu", -1, "mode"},
      {"Replay", -1, "online menu"},
      {"Menu", 2, "mode"},      // signed in, one life left after entering
      {"Replay", 1, "hub"},     // signed in, the life spent on entry was the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " to the " + c.target);
    Settings* settings = Settings::getInstance();
    settings->eatFish(settings->totalFish());
    isPlayAsGaust = c.lives < 0;
    isLogin = c.lives >= 0;
    if (c.lives > 0) settings->addFish(c.lives);
    seatTwoPlayers();
    PlayWithMultiPlayer* g = game();
    aliceCompletes({2, 3, 4, 5});
    aliceCompletes({92, 93, 94, 95});
    ASSERT_TRUE(until([] { return shows("Congrest You Won."); }));
    Headless::tap(Headless::centerOf(std::string(c.button) == "Menu" ? g->popupMenuItem : g->popupReplayItem));
    const std::string target = c.target;
    ASSERT_TRUE(settled([&] {
      if (target == "mode") return shownLayer<LevelScreen>() != nullptr;
      if (target == "online menu") return shownLayer<PlayOnline>() != nullptr;
      return hubShown();
    }));
    EXPECT_NE(bob.await("userLeftRoom"), "");
    EXPECT_TRUE(until([this] { return clientDisconnected(); }));
    bob.stop();
  }
}

TEST_F(OnlineExitTest, NoAnswerOrNotificationReachesASceneThatIsGone) {
  seatTwoPlayers();
  // The scene goes while the client stays connected and subscribed to the table.
  engine::Director::getInstance()->replaceScene(engine::Scene::create());
  frames(5);
  ASSERT_EQ(game(), nullptr);
  const std::string where = "{\"user\":\"bob\",\"id\":\"" + room + "\",\"isLobby\":false}";
  ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
  bobSays("c1n2s45t1");
  client()->getLiveRoomInfo(room);
  client()->getLiveUserInfo("bob");
  ASSERT_EQ(service.command("drop alice"), "ok 1");
  // The loss comes after everything the service sent before it: once the client has seen it,
  // all of it has been dispatched, and a gone scene that still listened would have shown it.
  ASSERT_TRUE(until([this] { return client()->getState() != Cloud::ConnectionState::connected; }));
  EXPECT_FALSE(shows("Waiting for bob response..."));
  EXPECT_FALSE(shows("Reconnecting ..."));
}

TEST_F(OnlineExitTest, AConnectThatNeverReachesTheServiceSaysSoFoundsNoTableAndTheBackKeyLeads) {
  struct Case {
    int mode;
    const char* lookup;  // the service's answer to the host lookup
  } cases[] = {
      {2, "lookup refuse"}, {3, "lookup refuse"}, {1, "lookup refuse"},
      // The lookup names an address where no game server listens: the connection is refused.
      {2, "lookup address 127.255.255.254"}, {3, "lookup address 127.255.255.254"},
      {1, "lookup address 127.255.255.254"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.lookup);
    ASSERT_EQ(service.command(c.lookup), "ok");
    OnlineGameType = c.mode;
    TotalNoOfPlayers = 2;
    BoardType = 1;
    show(PlayWithMultiPlayer::createScene());
    ASSERT_TRUE(until([] { return shows("No connection to the game service."); }));
    EXPECT_FALSE(shows("Waiting For User To Join."));
    // Half a second of the scene's own timers, then any attempt they started has ended (in real
    // time, however slow the machine): a table founded by it would be there.
    frames(30);
    ASSERT_TRUE(until([this] { return clientDisconnected(); }));
    EXPECT_EQ(service.command("rooms"), "ok") << "a table was founded";
    Headless::pressBack();
    ASSERT_TRUE(settled([this] { return shownLayer<PlayOnline>() != nullptr; }));
  }
}

// A seated player who leaves during play: the game ends here with a line naming the seat, and a
// second device signed in under the same name afterwards speaks for no seat.
TEST_F(OnlineExitTest, APlayerWhoLeavesDuringPlayEndsTheGameAndNobodyUnderTheNameTakesTheSeat) {
  seatTwoPlayers();
  PlayWithMultiPlayer* g = game();
  aliceWildOn(45);
  ASSERT_NE(bob.await("chat c1n2s45t1"), "");
  ASSERT_EQ(g->currentSeat, 2);
  bob.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("Bob left the table."); }));
  EXPECT_EQ(g->gameResult, PlayWithMultiPlayer::kResultSeatLeft);
  EXPECT_EQ(online::tableOutcome(*g), online::kSeatGone + 2);
  EXPECT_EQ(g->overlay, nullptr);
  EXPECT_TRUE(g->popupMenuItem->isVisibleInTree() && g->popupReplayItem->isVisibleInTree());
  const std::uint64_t ended = online::tableChecksum(*g);

  bob.stop();
  ASSERT_TRUE(until([this] { return service.command("users").find("bob") == std::string::npos; }));
  mptest::PlayerProcess second;
  ASSERT_NO_FATAL_FAILURE(joinAs(second, "bob", "p2uBob"));
  for (const char* text : {"c2n1s0t3", "z0c2i1,2,3,4,5,6,7", "m0c2dBob : hi"}) second.send(std::string("chat ") + text);
  ASSERT_TRUE(until([] {
    int refused = 0;
    for (const std::string& line : engine::Log::lines()) {
      refused += line.find("refused a message from a user not at this table") != std::string::npos;
    }
    return refused >= 3;
  }));
  EXPECT_EQ(online::tableChecksum(*g), ended);
  EXPECT_EQ(g->chatLog->getString().find("Bob : hi"), std::string::npos);
  EXPECT_TRUE(shows("Bob left the table."));
  second.stop();
}

// A move its sender made before it learnt of a leave is applied after the end as well, as it was
// on the sender's own board, so the boards agree whichever came first.
TEST_F(OnlineExitTest, AMoveOnItsWayWhenAPlayerLeavesIsStillAppliedAsOnItsSendersBoard) {
  mptest::PlayerProcess carol;
  ASSERT_NO_FATAL_FAILURE(aliceLeadsAFullTableOfThree(carol));
  PlayWithMultiPlayer* g = game();
  ASSERT_GE(alicePlays({45}), 0);
  ASSERT_EQ(g->currentSeat, 2);
  carol.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("Carol left the table."); }));
  bobSays("c2n3s45t1");
  ASSERT_TRUE(until([&] { return g->cellOccupied[45]; }));
  EXPECT_EQ(g->currentSeat, 3);
  EXPECT_EQ(g->gameResult, PlayWithMultiPlayer::kResultSeatLeft);
  EXPECT_EQ(online::tableOutcome(*g), online::kSeatGone + 3);
  carol.stop();
}

// A move on its way when a player left may still complete a line: its result replaces the leave's
// in the popup, as on its sender's board.
TEST_F(OnlineExitTest, ALineMadeByAMoveOnItsWayAfterALeaveReplacesTheLeavesPopup) {
  mptest::PlayerProcess carol;
  ASSERT_NO_FATAL_FAILURE(aliceLeadsAFullTableOfThree(carol));
  PlayWithMultiPlayer* g = game();
  // Bob's chips on 2, 3 and 4 beside the corner 1; carol discards.
  for (int cell : {2, 3, 4}) {
    ASSERT_GE(alicePlays({2, 3, 4, 5}), 0);
    bobSays("c2n3s" + std::to_string(cell) + "t1");
    ASSERT_TRUE(until([&] { return g->cellOccupied[cell] && g->currentSeat == 3; })) << cell;
    carol.send("chat c3n1s0t3");
    ASSERT_TRUE(until([&] { return g->currentSeat == 1; }));
  }
  ASSERT_GE(alicePlays({2, 3, 4, 5}), 0);
  carol.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("Carol left the table."); }));
  bobSays("c2n3s5t1");
  ASSERT_TRUE(until([] { return shows("Opps, You lost."); }));
  EXPECT_FALSE(shows("Carol left the table."));
  EXPECT_EQ(g->gameResult, board::kHumanLost);
  carol.stop();
}

// A seat leaves while another is paused: the result popup shows over no waiting line, and none
// comes back for the paused seat until a pause is announced again.
TEST_F(OnlineExitTest, ALeaveDuringAnotherSeatsPauseLeavesNoWaitingLineUnderThePopup) {
  mptest::PlayerProcess carol;
  ASSERT_NO_FATAL_FAILURE(aliceLeadsAFullTableOfThree(carol));
  PlayWithMultiPlayer* g = game();
  const std::string where = "{\"user\":\"carol\",\"id\":\"" + room + "\",\"isLobby\":false}";
  ASSERT_EQ(service.command("notify alice 14 " + where).rfind("ok", 0), 0u);
  ASSERT_TRUE(until([] { return shows("Waiting for carol response..."); }));
  bob.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("Bob left the table."); }));
  EXPECT_FALSE(shows("Waiting for carol response..."));
  EXPECT_EQ(g->overlay, nullptr);
  carol.stop();
}

// Before play a joiner's leave frees its seat and the table waits on; the leader's leave breaks
// the table up for those who joined it.
TEST_F(OnlineExitTest, BeforePlayAJoinersLeaveFreesItsSeatAndTheLeadersBreaksTheTableUp) {
  ASSERT_NO_FATAL_FAILURE(aliceCreatesATableOfThree());
  ASSERT_NO_FATAL_FAILURE(joinAs(bob, "bob", "p2uBob"));
  ASSERT_TRUE(until([this] { return game()->seatUserIds[2] == "bob"; }));
  bob.send("leaveRoom " + room);
  ASSERT_TRUE(until([this] { return game()->seatUserIds[2].empty(); }));
  EXPECT_TRUE(shows("Waiting For User To Join."));
  mptest::PlayerProcess carol, dave;
  ASSERT_NO_FATAL_FAILURE(joinAs(carol, "carol", "p3uCarol"));
  ASSERT_NO_FATAL_FAILURE(joinAs(dave, "dave", "p2uDave"));
  ASSERT_TRUE(until([this] { return game()->playAreaCreated; }));
  EXPECT_EQ(game()->seatUserIds[2], "dave");
  EXPECT_EQ(game()->seatUserIds[3], "carol");
  carol.stop();
  dave.stop();
  bob.stop();

  // Bob leads a table of three; alice is matched to it and waits for a third player.
  show(engine::Scene::create());
  Cloud::Client::getInstance()->disconnect();
  ASSERT_TRUE(until([this] { return service.command("users").find("alice") == std::string::npos; }));
  ASSERT_NO_FATAL_FAILURE(bobLeadsATable(3, "b1u3"));
  OnlineGameType = 3;
  show(PlayWithMultiPlayer::createScene());
  ASSERT_TRUE(until([this] { return game()->seatUserIds[1] == "bob" && game()->mySeat == 2; }));
  bob.send("leaveRoom " + room);
  ASSERT_TRUE(until([] { return shows("The table broke up."); }));
  EXPECT_FALSE(game()->playAreaCreated);
  // This player leaves the table too, so that nobody can sit down at it.
  EXPECT_TRUE(until([this] { return service.command("rooms").find(room + ":") == std::string::npos; }));
}

}  // namespace
}  // namespace onlinegametest
