// The hub, driven from the title by taps, keys and frames, with the stand-in social network
// answering the sign-in.
#include "HubFixture.h"
#include "board/PlayWithTwoPlayer.h"
#include "settings/Settings.h"
#include "shell/GameGlobals.h"
#include "shell/LevelOptionSelection.h"
#include "shell/LevelScreen.h"
#include "shell/Login_new.h"
#include "shell/MainScreen.h"
#include "shell/RequestScene.h"

namespace hubtest {
namespace {

using Hub = HubTest;

Login_new* runningHub() { return dynamic_cast<Login_new*>(engine::Director::getInstance()->getRunningScene()); }

int tapSounds() {
  int count = 0;
  for (const auto& effect : engine::AudioEngine::getInstance()->playedEffects()) {
    count += effect.file == "button_tap.mp3" ? 1 : 0;
  }
  return count;
}

TEST_F(Hub, GreetsAGuestThenSignsInAndOutThroughTheSession) {
  toHub();
  Login_new* hub = runningHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(labelText(hub->greetingLabel()), "Welcome guest!");
  EXPECT_EQ(labelText(hub->signInLabel()), "LOG IN WITH FACEBOOK ");
  EXPECT_EQ(labelText(hub->livesLabel()), "You have 5 lifes");
  EXPECT_FALSE(isLogin);
  EXPECT_FALSE(hub->avatar()->isVisible());

  TotalLife = 3;  // a closed session leaves the cached count alone
  const int soundsBefore = tapSounds();
  signIn();
  EXPECT_EQ(tapSounds(), soundsBefore + 1);
  EXPECT_TRUE(StandIn::lastOpenAllowUi());
  EXPECT_EQ(StandIn::lastOpenPermissions(), "user_friends");
  EXPECT_EQ(StandIn::lastOpenAudience(), 3);
  EXPECT_EQ(StandIn::lastOpenBehavior(), 0);
  EXPECT_TRUE(isLogin);
  EXPECT_EQ(TotalLife, 5);
  EXPECT_EQ(strUserName, "Ada Lovelace");
  EXPECT_EQ(strUserId, kAda);
  EXPECT_FALSE(hub->avatar()->isVisible()) << "the live hub never shows the avatar";

  signOut();
  EXPECT_EQ(labelText(hub->greetingLabel()), "Welcome guest!");
  EXPECT_FALSE(isLogin);
  EXPECT_EQ(strUserName, "Ada Lovelace") << "signing out keeps the name";
  EXPECT_EQ(StandIn::state(), 7);
}

TEST_F(Hub, ARefusedSignInLeavesTheHubSignedOut) {
  StandIn::setLoginAnswer(tessaroo::java::LoginAnswer::Refuse);
  toHub();
  tapText("LOG IN WITH FACEBOOK ");
  settleSocial();
  EXPECT_TRUE(showsText("LOG IN WITH FACEBOOK "));
  EXPECT_TRUE(showsText("Welcome guest!"));
  EXPECT_FALSE(isLogin);
}

TEST_F(Hub, ShowsEachRefusalAsAQueuedMessageAndStays) {
  toHub();
  struct Case {
    const char* button;
    const char* message;
  };
  for (const Case& c : {Case{"View Request", "Login first"}, Case{"Play", "Login first"}}) {
    SCOPED_TRACE(c.button);
    const int soundsBefore = tapSounds();
    tapText(c.button);
    EXPECT_TRUE(messageQueued(c.message));
    EXPECT_EQ(tapSounds(), soundsBefore + 1);
    advance(1.0);
    EXPECT_NE(runningHub(), nullptr);
  }

  signIn();
  spendLives(5);
  tapText("Play");
  EXPECT_TRUE(messageQueued("Ask for a Life to Play"));
  advance(1.0);
  EXPECT_NE(runningHub(), nullptr);

  GuestLife = 0;
  tapText("Play As Guest");
  EXPECT_TRUE(messageQueued(Login_new::kGuestOverMessage));
  advance(1.0);
  EXPECT_NE(runningHub(), nullptr);
  EXPECT_FALSE(isPlayAsGaust);
}

TEST_F(Hub, PlayStoresTheNameAndSlidesTheModeSceneInAtOnce) {
  toHub();
  signIn();
  tapText("Play");
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInB*>(engine::Director::getInstance()->getRunningScene()), nullptr);
  EXPECT_NE(shown()->getChildren().empty() ? nullptr : dynamic_cast<LevelScreen*>(shown()->getChildren().front()),
            nullptr);
  EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(USER_NAME, ""), "Ada Lovelace");
  EXPECT_EQ(lives(), 5) << "the hub spends no life";
}

TEST_F(Hub, PlayAsGuestLeadsToTheOptionsSignedInOrNot) {
  toHub();
  for (bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    EXPECT_FALSE(isPlayAsGaust) << "a new hub clears the guest flag";
    if (signedIn) signIn();
    tapText("Play As Guest");
    EXPECT_TRUE(isPlayAsGaust);
    ASSERT_FALSE(shown()->getChildren().empty());
    EXPECT_NE(dynamic_cast<LevelOptionSelection*>(shown()->getChildren().front()), nullptr);
    advance(1.5);
    // The options' back button leads a guest back to a new hub.
    tapDesign(110, 160);
    ASSERT_TRUE(framesUntil([] { return runningHub() != nullptr; }));
    advance(0.5);
  }
}

TEST_F(Hub, BackButtonWorksOnceAndTheBackKeyDoesNothing) {
  toHub();
  Login_new* hub = runningHub();
  back();
  advance(1.0);
  EXPECT_EQ(runningHub(), hub) << "the hub has no back key";

  tap(hub->backItem());
  EXPECT_FALSE(hub->backItem()->isEnabled());
  advance(0.3);
  EXPECT_EQ(runningHub(), hub);
  advance(0.15);
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInT*>(engine::Director::getInstance()->getRunningScene()), nullptr);
  advance(1.0);
  ASSERT_FALSE(shown()->getChildren().empty());
  EXPECT_NE(dynamic_cast<MainScreen*>(shown()->getChildren().front()), nullptr);
}

TEST_F(Hub, LivesTextEndsInLifeForNoneOrOneAndLifesAbove) {
  const struct {
    int stored;
    const char* text;
  } cases[] = {{0, "You have 0 life"}, {1, "You have 1 life"}, {2, "You have 2 lifes"}, {10, "You have 10 lifes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    spendLives(lives());
    if (c.stored > 0) addLives(c.stored);
    toHub();
    EXPECT_EQ(labelText(runningHub()->livesLabel()), c.text);
    tap(runningHub()->backItem());
    advance(1.0);
  }
}

TEST_F(Hub, ViewRequestOpensTheLifeRequestsWithAnOpenSession) {
  toHub();
  signIn();
  tapText("View Request");
  EXPECT_NE(dynamic_cast<engine::TransitionSlideInB*>(engine::Director::getInstance()->getRunningScene()), nullptr);
  EXPECT_NE(shownAs<RequestScene>(), nullptr);
  EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(USER_NAME, ""), "Ada Lovelace");
}

// The scenes built before the hub reach a real hub now.
TEST_F(Hub, EveryWayBackLeadsToARealHub) {
  toHub();
  signIn();
  tapText("Play");
  advance(1.5);
  // The mode scene's back key.
  back();
  ASSERT_TRUE(framesUntil([] { return runningHub() != nullptr; }));
  EXPECT_TRUE(showsText("Welcome Ada Lovelace"));

  // The mode scene's back button.
  tapText("Play");
  advance(1.5);
  tapDesign(110, 160);
  ASSERT_TRUE(framesUntil([] { return runningHub() != nullptr; }, 120));

  // Signed in with no life left: the options' play button sends the player to the hub.
  tapText("Play");
  advance(1.5);
  tapText("Play With Computer");
  advance(1.5);
  spendLives(5);
  TotalLife = 0;
  tapDesign(658, 160);
  ASSERT_TRUE(framesUntil([] { return runningHub() != nullptr; }, 120));
  EXPECT_TRUE(showsText("You have 0 life"));
}

// The game spends the last life; its back button then leads to the hub, not the options.
TEST_F(Hub, TheGameSendsAPlayerWhoSpentTheLastLifeToTheHub) {
  spendLives(4);
  toHub();
  signIn();
  tapText("Play");
  advance(1.5);
  tapText("Play With Computer");
  advance(1.5);
  tapDesign(658, 160);
  advance(1.5);
  EXPECT_EQ(lives(), 0);
  EXPECT_EQ(TotalLife, 0);
  ASSERT_FALSE(shown()->getChildren().empty());
  auto* game = dynamic_cast<PlayWithTwoPlayer*>(shown()->getChildren().front());
  ASSERT_NE(game, nullptr);
  tap(game->TopBackButton);
  ASSERT_TRUE(framesUntil([] { return runningHub() != nullptr; }, 120));
  EXPECT_TRUE(showsText("You have 0 life"));
}

TEST_F(Hub, TheModeSceneIsShownEvenWithNoCachedLife) {
  toHub();
  signIn();
  TotalLife = 0;  // the mode scene's own test asks for a hub, which its caller's change supersedes
  tapText("Play");
  advance(1.5);
  ASSERT_FALSE(shown()->getChildren().empty());
  EXPECT_NE(dynamic_cast<LevelScreen*>(shown()->getChildren().front()), nullptr);
}

}  // namespace
}  // namespace hubtest
