// The online menu: the three mode buttons and their codes, globals and targets, the back
// button and key, both forms of the lives guard and the greeting.

#include <memory>

#include "menus_Fixture.h"
#include "settings/Settings.h"
#include "shell/LifeSpending.h"
#include "support/DirectoryInPlace.h"

namespace onlinemenutest {
namespace {

// Mode buttons are indexed from 0 in the order Browse Games, Create Game, Automatch, and a press
// sets OnlineGameType to the index plus one, so Automatch, index 2, gives 3.
class OnlineMenuTest : public OnlineMenuFixture {
 protected:
  void tapMode(int index) { tapNode(menu()->getModeButton(index)); }
  void tapBack() { tapNode(menu()->getBackItem()); }
};

// The scene is examined before it is shown, while the buttons still stand at their starting
// places. Each starts 1000 units from its resting x of 384: 384 - 1000 = -616 on the left and 384
// + 1000 = 1384 on the right.
TEST_F(OnlineMenuTest, ShowsItsTitleGreetingAndButtonsSlidingInFromBothSides) {
  engine::Scene* scene = PlayOnline::createScene();
  ASSERT_EQ(scene->getChildren().size(), 1u);
  auto* created = dynamic_cast<PlayOnline*>(scene->getChildren().front());
  ASSERT_NE(created, nullptr);
  EXPECT_FLOAT_EQ(created->getModeButton(0)->getPositionX(), -616.0f);
  EXPECT_FLOAT_EQ(created->getModeButton(1)->getPositionX(), -616.0f);
  EXPECT_FLOAT_EQ(created->getModeButton(2)->getPositionX(), 1384.0f) << "Automatch comes from the right";
  shell::replaceScene(scene, shell::Slide::FromBottom);
  settle();
  const float y[] = {652.0f, 482.0f, 312.0f};
  const char* captions[] = {"Browse Games", "Create Game", "Automatch"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(captions[i]);
    engine::Sprite* button = menu()->getModeButton(i);
    EXPECT_FLOAT_EQ(button->getPositionX(), 384.0f);
    EXPECT_FLOAT_EQ(button->getPositionY(), y[i]);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.7f);
    EXPECT_EQ(menu()->getModeLabel(i)->getString(), captions[i]);
    EXPECT_EQ(menu()->getModeLabel(i)->getParent(), button);
  }
  EXPECT_NE(engine::Headless::findLabelWithText("Play Online"), nullptr);
  EXPECT_EQ(menu()->getBackItem()->getTag(), PlayOnline::kBack);
  EXPECT_EQ(menu()->getMenuAction(), 0);
}

// A name with percent signs has to appear as typed, so it must not be used as a format string. The
// name is set before the scene is built, since the greeting is checked right after entry.
TEST_F(OnlineMenuTest, TheGreetingNamesThePlayerOrShowsABlank) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"", "Signed in as : _____"},
      {"Ann", "Signed in as : Ann"},
      {"%s %d", "Signed in as : %s %d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    strUserName = c.name;
    enterMenu();
    EXPECT_NE(engine::Headless::findLabelWithText(c.shown), nullptr);
  }
}

// The point is where Create Game comes to rest, tapped while the buttons are still moving. The
// menu takes touches again at the end, so an ignored tap does not lock it.
TEST_F(OnlineMenuTest, ATapWhileTheButtonsSlideInIsIgnored) {
  shell::replaceScene(PlayOnline::createScene(), shell::Slide::FromBottom);
  advance(0.6);  // the scene has slid in; its buttons still slide
  ASSERT_FALSE(inTransition());
  clearEffects();
  tap(384, 482);
  advance(1.0);
  EXPECT_TRUE(tapSounds(0));
  EXPECT_EQ(OnlineGameType, 0);
  EXPECT_NE(menu(), nullptr);
  EXPECT_TRUE(menu()->isTouchEnabled());
}

// The mode is set at the press itself, while the scene changes only after the 0.4 s wait; the
// checks at 0.35 s and 0.45 s stand on either side of it.
TEST_F(OnlineMenuTest, BrowseAndAutomatchEnterTheOnlineGameFromTheirOwnSides) {
  {
    SCOPED_TRACE("Browse Games");
    enterMenu();
    tapMode(0);
    EXPECT_EQ(OnlineGameType, 1);
    EXPECT_EQ(menu()->getMenuAction(), PlayOnline::kBrowse);
    EXPECT_FALSE(menu()->isTouchEnabled());
    EXPECT_TRUE(tapSounds(1));
    advance(0.35);
    EXPECT_FALSE(engine::Log::contains("online game not available"));
    advance(0.1);
    EXPECT_TRUE(onlineGameAsked<engine::TransitionSlideInT>());
  }
  // The first part ends inside the online game, so the application is started afresh for the
  // second.
  stop();
  launch();
  {
    SCOPED_TRACE("Automatch");
    enterMenu();
    tapMode(2);
    EXPECT_EQ(OnlineGameType, 3);
    EXPECT_EQ(menu()->getMenuAction(), PlayOnline::kAutomatch);
    advance(0.45);
    EXPECT_TRUE(onlineGameAsked<engine::TransitionSlideInB>());
  }
}

// An online game whose life the lives file does not take is not entered: the menu stays, usable,
// with a message, and the life stays.
TEST_F(OnlineMenuTest, AGameWhoseLifeCannotBeSavedKeepsTheMenuUsable) {
  // Create Game is left out because it opens the table creation scene and does not enter a game
  // directly; the same failure is tested there.
  const struct {
    const char* name;
    int mode;
  } cases[] = {{"Browse Games", 0}, {"Automatch", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    signedInWith(5);
    enterMenu();
    // A directory in place of the settings file makes the save fail for as long as this object
    // lives.
    auto blocked = std::make_unique<testsupport::DirectoryInPlace>(_folder + "/settings.plist");
    tapMode(c.mode);
    advance(1.0);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(messageQueued(shell::kLifeNotSavedMessage));
    EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
    // The action goes back to 0 and touches are on again, so the failed press leaves nothing that
    // would block the next one.
    EXPECT_EQ(menu()->getMenuAction(), 0);
    EXPECT_TRUE(menu()->isTouchEnabled());
    EXPECT_TRUE(menu()->getBackItem()->isEnabled());
    // The path must be free again before the relaunch, which shows that the stored lives are still
    // 5.
    blocked.reset();
    relaunchOn(2015, 3, 5);
    EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
  }
}

TEST_F(OnlineMenuTest, CreateGamePulsesThenOpensTheTableCreationFromTheBottom) {
  enterMenu();
  tapMode(1);
  EXPECT_EQ(OnlineGameType, 2);
  EXPECT_EQ(menu()->getMenuAction(), PlayOnline::kCreate);
  advance(0.2 - kFrame);
  EXPECT_NEAR(menu()->getModeButton(1)->getScaleX(), 1.2f, 0.01f);
  EXPECT_NEAR(menu()->getModeButton(1)->getScaleY(), 0.8f, 0.01f);
  advance(0.2 + kFrame);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  advance(0.5);
  EXPECT_NE(creation(), nullptr);
  EXPECT_EQ(OnlineGameType, 2) << "the table creation scene leaves the mode alone";
}

// The press switches off both the back item and the layer's touches, so no mode can be chosen
// during the wait. The mode code stays at 0, as leaving chooses nothing.
TEST_F(OnlineMenuTest, TheBackButtonReturnsToTheModeSceneFromTheTop) {
  enterMenu();
  tapBack();
  EXPECT_FALSE(menu()->getBackItem()->isEnabled());
  EXPECT_FALSE(menu()->isTouchEnabled());
  EXPECT_EQ(menu()->getMenuAction(), PlayOnline::kBack);
  EXPECT_TRUE(tapSounds(1));
  advance(0.45);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
  advance(0.5);
  EXPECT_NE(shownLayer<LevelScreen>(), nullptr);
  EXPECT_EQ(OnlineGameType, 0);
}

TEST_F(OnlineMenuTest, OnePressLeadsToOneSceneChange) {
  enterMenu();
  tapMode(1);
  tapMode(0);
  tapBack();  // the back button's menu still takes touches after a mode press
  // One sound and mode 2 both belong to the first press; a Browse Games press that got through
  // would have left mode 1.
  EXPECT_TRUE(tapSounds(1));
  EXPECT_EQ(OnlineGameType, 2);
  advance(1.5);
  EXPECT_NE(creation(), nullptr);
}

// The key is pressed 0.2 s after the button, so a navigation is still waiting in the last two
// cases. The 1.5 s afterwards is long enough for it to go off if the key had not cancelled it.
TEST_F(OnlineMenuTest, TheBackKeyLeavesAtOnceInEveryState) {
  const struct {
    const char* name;
    double slideFor;  // how long the buttons have slid before any press
    int press;        // -1: none, 0..2: a mode button, 3: the back button
  } cases[] = {
      {"idle", 1.5, -1},
      {"during the buttons' slide", 0.6, -1},
      {"during the wait after Create Game", 1.5, 1},
      {"during the wait after back", 1.5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shell::replaceScene(PlayOnline::createScene(), shell::Slide::FromBottom);
    advance(c.slideFor);
    // Sounds and log are cleared in every round, so the checks below see this round alone.
    clearEffects();
    engine::Log::clear();
    if (c.press == 3) tapBack();
    if (c.press >= 0 && c.press < 3) tapMode(c.press);
    advance(0.2);
    back();
    EXPECT_TRUE(engine::Log::contains("Key with keycode 6 released"));
    EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
    advance(1.5);
    EXPECT_NE(shownLayer<LevelScreen>(), nullptr);
    EXPECT_EQ(creation(), nullptr) << "a pending navigation must not follow the back key";
    EXPECT_TRUE(tapSounds(c.press >= 0 ? 1 : 0)) << "the key itself is silent";
  }
}

// Code 6 is the back key in these tests; 7 stands for any other key, which is logged but changes
// no scene.
TEST_F(OnlineMenuTest, OtherKeysAreLoggedAndIgnored) {
  enterMenu();
  engine::Headless::pressKey(static_cast<engine::EventKeyboard::KeyCode>(7));
  advance(1.0);
  EXPECT_TRUE(engine::Log::contains("Key with keycode 7 released"));
  EXPECT_NE(menu(), nullptr);
}

TEST_F(OnlineMenuTest, TheEntryGuardsHubRequestIsSupersededByTheCaller) {
  expectEntryGuardSuperseded<PlayOnline>([this] { enterMenu(); });
}

// The order of the cases matters: back sets no mode, so the 3 it expects is left over from the
// Automatch round before it. The mode is set even though the press ends at the hub.
TEST_F(OnlineMenuTest, TheLeaveGuardSendsEveryPressToTheHubAndKeepsTheMode) {
  const struct {
    const char* name;
    int press;  // 0..2 a mode button, 3 the back button
    bool guest;
    int expectedMode;
  } cases[] = {
      {"Browse Games, signed in without lives", 0, false, 1},
      {"Create Game, signed in without lives", 1, false, 2},
      {"Automatch, signed in without lives", 2, false, 3},
      {"back, signed in without lives", 3, false, 3},
      {"Automatch, guest without a life", 2, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This call also clears the guest flag, so the flag has to be set after it.
    signedInWith(0);
    isPlayAsGaust = c.guest;
    // A signed-in player without lives still has a guest life here, so a guard that read the wrong
    // counter would let the press through.
    GuestLife = c.guest ? 0 : 1;
    enterMenu();
    // Counted after the entry, so that a hub request made while the menu is entered is not taken
    // for the press's own.
    const int before = _hubRequests;
    if (c.press == 3) {
      tapNode(menu()->getBackItem());
    } else {
      tapNode(menu()->getModeButton(c.press));
    }
    advance(0.45);
    EXPECT_EQ(_hubRequests - before, 1);
    // The hub slides in from the top for every press, including Create Game and Automatch, whose
    // own targets come from the bottom.
    EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
    advance(0.6);
    EXPECT_TRUE(hubShown());
    EXPECT_FALSE(engine::Log::contains("online game not available"));
    EXPECT_EQ(OnlineGameType, c.expectedMode);
  }
}

// This is the way in that a player takes, through a tap on the mode scene, where the other tests
// create the menu directly.
TEST_F(OnlineMenuTest, TheModeScenesPlayOnlineOpensThisMenu) {
  enter(LevelScreen::createScene());
  tap(384, 412);
  advance(0.45);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  advance(0.5);
  EXPECT_NE(menu(), nullptr);
  EXPECT_EQ(OnlineGameType, 0) << "nothing is chosen until a mode button is pressed";
}

}  // namespace
}  // namespace onlinemenutest
