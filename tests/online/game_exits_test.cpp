// Ways into and out of the online game: the life spent on entry, the back key during a connect
// attempt, the top bar's back button, the popup's Menu and Replay with the lives guard, and the
// client's listeners once the scene is gone.
#include "game_Fixture.h"
#include "online/PlayOnline.h"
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
  frames(60);
  EXPECT_FALSE(shows("Waiting for bob response..."));
  EXPECT_FALSE(shows("Reconnecting ..."));
}

}  // namespace
}  // namespace onlinegametest
