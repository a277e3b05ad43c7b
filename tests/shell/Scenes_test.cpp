// The title, mode and options scenes, driven only by injected touches, keys and stepped
// frames: entry slides, press pulses, the 0.4 s delayed navigation, the 0.5 s slides, the
// back key, both forms of the lives guard and the options themselves.

#include <functional>
#include <regex>

#include "ShellFixture.h"
#include "settings/Settings.h"
#include "shell/DemoClass.h"
#include "shell/LevelOptionSelection.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/LifeSpending.h"
#include "shell/SceneFrame.h"
#include "support/SaveBlockers.h"
#if __has_include("board/PlayWithTwoPlayer.h")
#include "board/PlayWithTwoPlayer.h"
#include "online/PlayWithMultiPlayer.h"
#endif

namespace shelltest {
namespace {

// Brings the application to one menu scene, injects taps, keys and frames, and checks what is then
// shown, played, stored or counted. The base fixture launches the application for each test, and a
// small fixture per scene finds that scene's layer and taps its buttons. A scene change is usually
// followed in two stages: first the running slide and its direction, then, once the slide has
// ended, the scene that stays. Lives, sign-in and game choices are globals, so tests set them
// after the launch and before entering the scene that reads them.
constexpr float kFrame = 1.0f / 60.0f;

class SceneTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
  }

  // The shared enter() lets 1.5 s pass and clears the sound record, so a test starts with the
  // slides over and hears only its own taps.
  void enterMode() { enter(LevelScreen::createScene()); }
  void enterOptions(int gameType = 1) { enter(LevelOptionSelection::createScene(gameType)); }

  engine::Layer* shownMenuLayer() {
    if (auto* layer = shownLayer<MainScreen>()) return layer;
    if (auto* layer = shownLayer<LevelScreen>()) return layer;
    return shownLayer<LevelOptionSelection>();
  }
};

// ---- Title ----------------------------------------------------------------------------

class TitleTest : public SceneTest {
 protected:
  // Looks in the scene being slid to during a transition, so this turns null as soon as a slide to
  // another scene starts.
  MainScreen* title() { return shownLayer<MainScreen>(); }
};

TEST_F(TitleTest, ThePlayButtonAndTitleSlideInFromTheLeftForOneSecond) {
  ASSERT_NE(title(), nullptr);
  engine::Node* play = title()->playButton();
  engine::Node* picture = title()->titlePicture();
  ASSERT_NE(play, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_LT(play->getPositionX(), 0.0f);
  EXPECT_EQ(play->getPositionY(), 242.0f);
  // The record has not been cleared since the launch, so this is the sound the title plays on its
  // own.
  EXPECT_EQ(effectCount("Title.mp3"), 1);

  advance(0.5);
  EXPECT_FALSE(shell::isIdle(play));
  // One frame more than the full second, so that the step which ends the slide has been taken.
  advance(0.5 + kFrame);
  EXPECT_TRUE(shell::isIdle(play));
  EXPECT_EQ(play->getPosition(), engine::Vec2(384.0f, 242.0f));
  EXPECT_EQ(picture->getPosition(), engine::Vec2(384.0f, 685.0f));
  EXPECT_NE(engine::Headless::findLabelWithText("Play"), nullptr);
}

TEST_F(TitleTest, ATapDuringTheEntrySlideIsIgnored) {
  advance(0.5);
  tapNode(title()->playButton());
  // Had the tap been accepted, the 0.4 s wait would be over by now and the hub would have been
  // asked for.
  advance(1.0);
  EXPECT_EQ(effectCount("button_tap.mp3"), 0);
  EXPECT_TRUE(title()->isTouchEnabled());
  EXPECT_EQ(_hubRequests, 0);
}

TEST_F(TitleTest, PlayPulsesAndLeavesForTheHubFourTenthsLater) {
  settle();
  // Drops the title's own sound, so that the exact list compared below holds the tap alone.
  clearEffects();
  tap(384, 242);

  EXPECT_EQ(effects(), std::vector<std::string>{"button_tap.mp3"});
  EXPECT_FALSE(title()->isTouchEnabled());
  advance(0.2 - kFrame);
  EXPECT_NEAR(title()->playButton()->getScale(), 1.2f, 0.01f);
  // About 0.333 s have been stepped since the tap (0.183 + 0.15), still short of the 0.4 s wait,
  // so no request yet.
  advance(0.15);
  EXPECT_EQ(_hubRequests, 0);
  advance(0.05);
  EXPECT_EQ(_hubRequests, 1);
  EXPECT_NEAR(title()->playButton()->getScale(), 1.0f, 0.01f);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  advance(0.5);
  EXPECT_TRUE(hubShown());
  EXPECT_FALSE(inTransition());
}

TEST_F(TitleTest, ADoubleTapLeavesOnce) {
  settle();
  clearEffects();
  tap(384, 242);
  tap(384, 242);
  // Covers the 0.4 s wait and the 0.5 s slide, with time left for a second departure to show
  // itself.
  advance(1.5);
  EXPECT_EQ(effectCount("button_tap.mp3"), 1);
  EXPECT_EQ(_hubRequests, 1);
  EXPECT_TRUE(hubShown());
}

TEST_F(TitleTest, TheTitlePictureBouncesWithItsSoundAndStays) {
  settle();
  clearEffects();
  tap(384, 685);
  EXPECT_EQ(effects(), std::vector<std::string>{"Title.mp3"});
  EXPECT_FALSE(shell::isIdle(title()->titlePicture()));
  // Unlike the play button, the picture leads nowhere, so the scene must keep taking touches.
  EXPECT_TRUE(title()->isTouchEnabled());

  tap(384, 685);  // during the bounce: ignored
  EXPECT_EQ(effectCount("Title.mp3"), 1);

  advance(1.6);
  EXPECT_TRUE(shell::isIdle(title()->titlePicture()));
  EXPECT_NEAR(title()->titlePicture()->getScale(), 1.0f, 1e-4f);
  tap(384, 685);
  // Three taps but two sounds: the one made during the bounce does not count.
  EXPECT_EQ(effectCount("Title.mp3"), 2);
  EXPECT_EQ(_hubRequests, 0);
  EXPECT_NE(title(), nullptr);
}

TEST_F(TitleTest, TheBackKeyEndsTheApplicationAtOnceEvenDuringTheSlides) {
  // The entry slides last a second, so they are still running when the key comes.
  advance(0.3);
  back();
  EXPECT_TRUE(engine::Headless::hasEnded());
  EXPECT_TRUE(engine::Log::contains("Key with keycode 6 released"));
}

TEST_F(TitleTest, OtherKeysDoNothing) {
  settle();
  engine::Headless::pressKey(engine::EventKeyboard::KeyCode::KEY_ENTER);
  EXPECT_FALSE(engine::Headless::hasEnded());
  // The key is logged although it is not acted on; the log line comes before the check for the
  // back key.
  EXPECT_TRUE(engine::Log::contains("Key with keycode"));
}

TEST_F(TitleTest, EnteringTheTitleRefreshesTheLivesAndClearsTheGuestChoice) {
  settle();
  Settings::getInstance()->eatFish(2);
  // A wrong value on purpose: the 3 expected below (5 stored lives less 2) can then only come from
  // the stored lives, not from what was left in memory.
  TotalLife = 99;
  isPlayAsGaust = true;
  enter(MainScreen::createScene());
  EXPECT_EQ(TotalLife, 3);
  EXPECT_FALSE(isPlayAsGaust);
}

// ---- Mode scene -----------------------------------------------------------------------

class ModeTest : public SceneTest {
 protected:
  LevelScreen* mode() { return shownLayer<LevelScreen>(); }
  // The window is 768 by 1024, which is also the design size, so both ratios are 1 and design
  // points can be tapped as they are.
  void tapComputer() { tap(384, 742); }
  void tapOnline() { tap(384, 412); }
};

TEST_F(ModeTest, EachVisitGivesTheSocialIdOneFreshSuffix) {
  strSocialUserId = "100004";
  // The whole id has to match, so suffixes may not pile up over the visits: even four single
  // digits in a row would be one digit too many.
  const std::regex pattern("100004([1-9][0-9]{0,2})");
  for (int visit = 0; visit < 4; ++visit) {
    SCOPED_TRACE(visit);
    enterMode();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(strUserId, match, pattern)) << strUserId;
    const int suffix = std::stoi(match[1]);
    EXPECT_GE(suffix, 1);
    EXPECT_LE(suffix, 999);
    // The id without a suffix stays as it was, which is what lets each visit start from it again.
    EXPECT_EQ(strSocialUserId, "100004");
  }
}

TEST_F(ModeTest, GoingOnToTheOptionsAndBackKeepsOneSuffix) {
  strSocialUserId = "42";
  enterMode();
  tapComputer();
  advance(1.5);
  ASSERT_NE(shownLayer<LevelOptionSelection>(), nullptr);
  tapNode(shownLayer<LevelOptionSelection>()->backItem());
  advance(1.5);
  ASSERT_NE(mode(), nullptr);
  EXPECT_TRUE(std::regex_match(strUserId, std::regex("42[1-9][0-9]{0,2}"))) << strUserId;
}

TEST_F(ModeTest, ATapWhileEitherPanelSlidesIsIgnored) {
  // Replaces the scene directly instead of through enter(), whose 1.5 s would let the panels come
  // to rest before the tap.
  shell::replaceScene(LevelScreen::createScene(), shell::Slide::FromBottom);
  advance(0.6);  // the scene has slid in; its panels still slide
  ASSERT_NE(mode(), nullptr);
  ASSERT_FALSE(inTransition());
  clearEffects();
  tapNode(mode()->panel(LevelScreen::kComputer));
  advance(1.0);
  EXPECT_EQ(effectCount("button_tap.mp3"), 0);
  EXPECT_NE(mode(), nullptr);
  EXPECT_TRUE(mode()->isTouchEnabled());
}

TEST_F(ModeTest, PlayWithComputerLeadsToTheOptionsFromTheBottom) {
  enterMode();
  tapComputer();
  EXPECT_EQ(effects(), std::vector<std::string>{"button_tap.mp3"});
  EXPECT_FALSE(mode()->isTouchEnabled());
  advance(0.2 - kFrame);
  EXPECT_NEAR(mode()->panel(LevelScreen::kComputer)->getScale(), 1.2f, 0.01f);
  // Together with the step before this makes 0.4 s, the length of the wait; slidingIn then steps
  // the frame in which the slide starts.
  advance(0.2 + kFrame);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  advance(0.5);
  EXPECT_NE(shownLayer<LevelOptionSelection>(), nullptr);
  // The options scene was created for game type 1, the game against the computer.
  EXPECT_EQ(GameType, 1);
}

TEST_F(ModeTest, PlayOnlineAsksForTheOnlineMenu) {
  enterMode();
  tapOnline();
  advance(0.45);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  advance(0.5);
  EXPECT_EQ(mode(), nullptr);
  EXPECT_FALSE(engine::Log::contains("online menu not available"));
}

TEST_F(ModeTest, TheBackButtonWaitsThenTheHubComesFromTheTop) {
  enterMode();
  tapNode(mode()->backItem());
  // The item is disabled as soon as it is pressed, so it cannot be pressed again during the wait.
  EXPECT_FALSE(mode()->backItem()->isEnabled());
  advance(0.35);
  EXPECT_EQ(_hubRequests, 0);
  advance(0.1);
  EXPECT_EQ(_hubRequests, 1);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
  advance(0.5);
  EXPECT_TRUE(hubShown());
}

TEST_F(ModeTest, TheBackKeyGoesToTheHubAtOnceFromTheTop) {
  enterMode();
  back();
  // No frame is stepped between the key and this check: the key asks for the hub at once, without
  // the wait or the tap sound of the button.
  EXPECT_EQ(_hubRequests, 1);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
  EXPECT_EQ(effectCount("button_tap.mp3"), 0);
}

TEST_F(ModeTest, TheBackKeyDuringTheWaitCancelsThePendingNavigation) {
  enterMode();
  tapComputer();
  // Half of the wait has passed, so the way to the options is still pending when the key leaves
  // the scene.
  advance(0.2);
  back();
  advance(1.5);
  EXPECT_TRUE(hubShown());
  EXPECT_EQ(_hubRequests, 1);
  EXPECT_EQ(GameType, 0) << "the options scene must not be built behind the player's back";
}

TEST_F(ModeTest, WithNoLivesTheHubRequestIsSupersededAndTheButtonsWork) {
  // Set after the launch, because entering the title loads the stored lives into this global.
  TotalLife = 0;
  enterMode();
  // The entry guard asks for the hub while the scene is being created; the replacement made by
  // enter() comes later and wins.
  EXPECT_EQ(_hubRequests, 1);
  ASSERT_NE(mode(), nullptr);
  EXPECT_FALSE(hubShown());
  tapComputer();
  advance(1.5);
  // The guard's overruled request must not count as having left, or the panel could no longer lead
  // on.
  EXPECT_NE(shownLayer<LevelOptionSelection>(), nullptr);
}

TEST_F(ModeTest, WithoutTheJavaSideTheAdvertisementDoesNothing) {
  DemoClass::isAdShowing = false;
  enterMode();
  EXPECT_FALSE(DemoClass::isAdShowing);
  EXPECT_NE(mode(), nullptr);
}

// ---- Options scene --------------------------------------------------------------------

class OptionsTest : public SceneTest {
 protected:
  LevelOptionSelection* options() { return shownLayer<LevelOptionSelection>(); }
  // A button's mark is the picture file it shows. A missing button counts as not marked.
  bool isRed(engine::Sprite* button) { return button && button->getFileName() == "button_Red.png"; }
  // Button n stands for n + 1 players, so the three marks are for 2, 3 and 4 players in that
  // order.
  std::vector<bool> playerMarks() {
    return {isRed(options()->playerButton(1)), isRed(options()->playerButton(2)), isRed(options()->playerButton(3))};
  }
  std::vector<bool> boardMarks() { return {isRed(options()->boardButton(1)), isRed(options()->boardButton(2))}; }
  void tapPlay() { tapNode(options()->playItem()); }
  void tapBack() { tapNode(options()->backItem()); }
  // Typed text goes to the attached field, so a test has to focus the name before it types.
  void focusName() {
    tapNode(options()->nameField());
    ASSERT_EQ(engine::TextField::getAttachedField(), options()->nameField());
  }
  // The fallback is returned when the key was never written, which tells that case apart from any
  // name that was stored.
  std::string storedName() { return defaults()->getStringForKey("USER_NAME", "<absent>"); }
  // The game against the computer was asked for: it is shown or sliding in (or, in a build
  // without the game, its absence was logged).
  bool gameAsked() {
#if __has_include("board/PlayWithTwoPlayer.h")
    return shownLayer<PlayWithTwoPlayer>() != nullptr;
#else
    return engine::Log::contains("game scene not available");
#endif
  }
};

TEST_F(OptionsTest, TheCurrentChoicesStartRed) {
  TotalNoOfPlayers = 3;
  BoardType = 2;
  enterOptions();
  EXPECT_EQ(playerMarks(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(boardMarks(), (std::vector<bool>{false, true}));
  for (const char* text : {"Players", "Board Design", "Player Name", "2", "3", "4", "X", "Spiral"}) {
    EXPECT_NE(engine::Headless::findLabelWithText(text), nullptr) << text;
  }
}

TEST_F(OptionsTest, PlayerButtonsSetPlayersAndCardsSilently) {
  enterOptions();
  EXPECT_EQ(playerMarks(), (std::vector<bool>{true, false, false}));
  tapNode(options()->playerButton(3));
  EXPECT_EQ(TotalNoOfPlayers, 4);
  // Two players get 7 cards each choice, three or four get 6; the taps below go through 4, 3 and 2
  // players.
  EXPECT_EQ(TotalNoOfCards, 6);
  EXPECT_EQ(playerMarks(), (std::vector<bool>{false, false, true}));
  tapNode(options()->playerButton(2));
  EXPECT_EQ(TotalNoOfPlayers, 3);
  EXPECT_EQ(TotalNoOfCards, 6);
  tapNode(options()->playerButton(1));
  EXPECT_EQ(TotalNoOfPlayers, 2);
  EXPECT_EQ(TotalNoOfCards, 7);
  EXPECT_EQ(playerMarks(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(effects().empty());
  EXPECT_TRUE(shell::isIdle(options()->playerButton(1))) << "option buttons do not pulse";
}

TEST_F(OptionsTest, TheBoardDesignIsKeptForTheNextVisit) {
  enterOptions();
  tapNode(options()->boardButton(2));
  EXPECT_EQ(BoardType, 2);
  EXPECT_EQ(boardMarks(), (std::vector<bool>{false, true}));
  back();
  advance(1.5);
  // The key has left for the mode scene, so this builds a new options scene, and the mark has to
  // come from the kept global.
  enterOptions();
  EXPECT_EQ(boardMarks(), (std::vector<bool>{false, true}));
}

TEST_F(OptionsTest, ALongNameIsCutAtFifteenCharactersAndStoredOnTheBackKey) {
  enterOptions();
  focusName();
  type("Alexander the Great of Macedon");
  // The cut counts spaces too: 9 letters, a space, 3 letters, a space and the G make 15.
  EXPECT_EQ(options()->nameField()->getString(), "Alexander the G");
  back();
  // Checked before any frame is stepped: the key stores the name on the spot, even with the field
  // still focused.
  EXPECT_EQ(strUserName, "Alexander the G");
  EXPECT_EQ(storedName(), "Alexander the G");
  advance(1.5);
  EXPECT_NE(shownLayer<LevelScreen>(), nullptr);
}

TEST_F(OptionsTest, ANameThatIsNotAsciiIsKeptWholeCharacters) {
  enterOptions();
  focusName();
  // 17 characters, several of them two or three bytes long.
  const std::string typed = "Zo\xC3\xAB \xE5\x90\x8D\xE5\x89\x8D \xC3\xBCn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9!!";
  type(typed);
  back();
  const std::string stored = storedName();
  // Fifteen whole characters: no character cut in half.
  int characters = 0;
  // In UTF-8 the bytes after a character's first have the top bits 10. Leaving them out counts
  // characters: one of three bytes adds 1, not 3.
  for (unsigned char c : stored) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  EXPECT_EQ(characters, 15);
  EXPECT_EQ(typed.compare(0, stored.size(), stored), 0);
  // A last byte with both top bits set would open a longer character whose remaining bytes were
  // lost.
  EXPECT_NE(stored.back() & 0xC0, 0xC0) << "the last character is complete";
  EXPECT_EQ(strUserName, stored);
}

TEST_F(OptionsTest, AnEmptiedNameIsStoredEmpty) {
  strUserName = "Bob";
  enterOptions();
  EXPECT_EQ(options()->nameField()->getString(), "Bob");
  focusName();
  // One backspace for each letter of the name that the field starts with.
  type("\b\b\b");
  tapBack();
  advance(1.5);
  EXPECT_EQ(strUserName, "");
  EXPECT_EQ(storedName(), "");
}

TEST_F(OptionsTest, WithoutAGameAgainstTheComputerTheNameIsHiddenAndNotStored) {
  strUserName = "Ann";
  enterOptions(2);
  EXPECT_FALSE(options()->nameField()->isVisible());
  EXPECT_FALSE(options()->nameField()->isEnabled());
  EXPECT_EQ(engine::Headless::findLabelWithText("Player Name"), nullptr);
  back();
  advance(1.5);
  // The fallback shows that the key was not written at all, although a name was in memory.
  EXPECT_EQ(storedName(), "<absent>");
  EXPECT_EQ(strUserName, "Ann");
}

TEST_F(OptionsTest, BackLeadsAGuestToTheHubAndAnyoneElseToTheModeScene) {
  // All four pairs of player kind and way back: the kind decides the target, while the way decides
  // only whether there is a wait.
  const struct {
    bool guest;
    bool byKey;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.guest ? "guest" : "player") + (c.byKey ? " by key" : " by button"));
    isPlayAsGaust = c.guest;
    enterOptions();
    // The counter is not reset between cases, so each case compares with the value taken after the
    // scene was entered.
    const int hubRequests = _hubRequests;
    if (c.byKey) {
      back();
      EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
    } else {
      tapBack();
      EXPECT_FALSE(options()->playItem()->isEnabled());
      EXPECT_FALSE(options()->backItem()->isEnabled());
      advance(0.45);
      EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
    }
    advance(0.6);
    EXPECT_EQ(hubShown(), c.guest);
    EXPECT_EQ(_hubRequests, hubRequests + (c.guest ? 1 : 0));
    EXPECT_EQ(shownLayer<LevelScreen>() != nullptr, !c.guest);
  }
}

TEST_F(OptionsTest, PlayPulsesThenAsksForTheGame) {
  enterOptions();
  tapPlay();  // a menu item is pressed as the touch ends
  EXPECT_EQ(effects(), std::vector<std::string>{"button_tap.mp3"});
  advance(0.2);
  EXPECT_NEAR(options()->playItem()->getScale(), 1.2f, 0.01f);
  advance(0.15);
  // 0.35 s after the tap the pulse is nearly over, but the 0.4 s wait is not.
  EXPECT_FALSE(gameAsked());
  advance(0.1);
  // This check has to come first: it steps the frame that starts the slide, and only then can the
  // game be found as the incoming scene.
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInB>());
  EXPECT_TRUE(gameAsked());
}

TEST_F(OptionsTest, TheTypedNameIsStoredBeforeTheGameItStartsIsBuilt) {
  enterOptions();
  focusName();
  type("Kim");
  tapPlay();
  advance(0.45);
  EXPECT_EQ(strUserName, "Kim");
  EXPECT_EQ(storedName(), "Kim");
#if __has_include("board/PlayWithTwoPlayer.h")
  frame();
  PlayWithTwoPlayer* game = shownLayer<PlayWithTwoPlayer>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->PlayerName[1], "Kim") << "the game shows the name typed just before";
#endif
}

TEST_F(OptionsTest, LeavingThroughTheLeaveGuardStoresTheNameToo) {
  TotalLife = 0;
  // Signed in with no lives, the entry guard stays quiet and the leave guard fires, so the scene
  // can be entered and used before it sends the player to the hub.
  isLogin = true;
  enterOptions();
  focusName();
  type("Lee");
  tapPlay();
  // Covers the 0.4 s wait and the 0.5 s slide to the hub.
  advance(1.2);
  EXPECT_TRUE(hubShown());
  EXPECT_EQ(storedName(), "Lee");
}

TEST_F(OptionsTest, ADoubleTapOnPlayPressesOnce) {
  enterOptions();
  tapPlay();
  tapPlay();
  advance(1.0);
  EXPECT_EQ(effectCount("button_tap.mp3"), 1);
}

TEST_F(OptionsTest, TheBackKeyDuringTheWaitCancelsTheGame) {
  Settings::getInstance();
  // A game costs a signed-in player a life, so the 5 lives checked at the end also show that none
  // was spent.
  isLogin = true;
  enterOptions();
  tapPlay();
  advance(0.2);
  back();
  advance(1.5);
  EXPECT_NE(shownLayer<LevelScreen>(), nullptr);
  EXPECT_FALSE(gameAsked()) << "no game may start after the player left";
  EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
}

TEST_F(OptionsTest, TheEntryGuardsHubRequestIsSupersededByTheCaller) {
  // Runs the five lives states of the shared table, of which two make the entry guard fire: signed
  // out with no lives, and a guest without a life.
  expectEntryGuardSuperseded<LevelOptionSelection>([this] { enterOptions(); });
}

TEST_F(OptionsTest, TheLeaveGuardSendsAPlayerWithoutLivesToTheHub) {
  const struct {
    const char* name;
    bool login;
    bool guest;
    int guestLife;
    bool fires;
  } cases[] = {
      {"signed in, no lives", true, false, 1, true},
      {"guest without a life", false, true, 0, true},
      {"guest with a life", false, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In a build without the game, gameAsked() reads the log, so a line from an earlier case must
    // not be left in it.
    engine::Log::clear();
    TotalLife = 0;
    isLogin = c.login;
    isPlayAsGaust = c.guest;
    GuestLife = c.guestLife;
    enterOptions();
    // Taken after entering, because the entry guard also fires for the guest without a life and
    // has already asked for the hub once; only the leave guard's request is counted here.
    const int before = _hubRequests;
    tapPlay();
    advance(0.45);
    if (c.fires) {
      EXPECT_EQ(_hubRequests - before, 1);
      EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
      EXPECT_FALSE(gameAsked());
      advance(0.6);
      EXPECT_TRUE(hubShown());
    } else {
      EXPECT_EQ(_hubRequests - before, 0);
      frame();
      EXPECT_TRUE(gameAsked());
      // Lets the slide end before the next case enters a new scene.
      advance(0.6);
    }
  }
}

#if __has_include("board/PlayWithTwoPlayer.h")
// A life spent on the way into a game is on disk before the game starts: when the lives file
// does not take it, the player stays in the options with a message and keeps the life, in
// memory and after a restart (where an unsaved spend would otherwise give it back).
TEST_F(OptionsTest, AGameWhoseLifeCannotBeSavedIsNotEntered) {
  const std::string livesFile = _folder + "/settings.plist";
  const testsupport::SaveBlockers blockers(_folder, livesFile);
  const struct {
    const char* name;
    int gameType;
    std::function<bool()> gameShown;
  } games[] = {
      {"against the computer", 1, [this] { return shownLayer<PlayWithTwoPlayer>() != nullptr; }},
      {"online", 0, [this] { return shownLayer<PlayWithMultiPlayer>() != nullptr; }},
  };
  const auto signIn = [] {
    isLogin = true;
    isPlayAsGaust = false;
    // Copies the stored count into the global, so the two agree before a life is spent.
    TotalLife = Settings::getInstance()->totalFish();
  };
  std::string skipped;
  for (const auto& blocker : blockers) {
    for (const auto& game : games) {
      SCOPED_TRACE(std::string(blocker.name) + ", " + game.name);
      // Each round must start from 5, so a life lost in the round before shows up here.
      ASSERT_EQ(Settings::getInstance()->totalFish(), 5);
      signIn();
      enterOptions(game.gameType);
      // Blocked only once the options are shown, so the block meets the spending of the life and
      // not the launch or the scene's creation. An empty result means that the block is in place;
      // otherwise it holds the reason why not.
      const std::string unblockable = blocker.block();
      if (unblockable.empty()) {
        tapPlay();
        advance(1.2);
        EXPECT_FALSE(game.gameShown());
        EXPECT_NE(options(), nullptr) << "the player stays in the options";
        EXPECT_TRUE(messageQueued(shell::kLifeNotSavedMessage));
        EXPECT_TRUE(options()->playItem()->isEnabled()) << "and may try again";
        EXPECT_TRUE(options()->backItem()->isEnabled());
        EXPECT_TRUE(options()->isTouchEnabled());
        EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
        EXPECT_EQ(TotalLife, 5);
      } else {
        skipped += std::string(blocker.name) + ": " + unblockable + "; ";
      }
      // Lifted before the restart, so that the new launch can read the lives file normally and the
      // count checked next is the one kept on disk.
      blocker.unblock();
      relaunchOn(2015, 3, 5);
      EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
    }
  }

  // Once the file takes it, the life is spent and the game starts.
  signIn();
  enterOptions(1);
  tapPlay();
  advance(1.2);
  EXPECT_TRUE(games[0].gameShown());
  EXPECT_EQ(TotalLife, 4);
  relaunchOn(2015, 3, 5);
  // The restart shows that the spent life reached the disk: 4, not the 5 that an unsaved spend
  // would bring back.
  EXPECT_EQ(Settings::getInstance()->totalFish(), 4);
  // Reported only at the end, because skipping leaves the test at once and would drop the
  // remaining cases.
  if (!skipped.empty()) GTEST_SKIP() << "every other case was checked; skipped " << skipped;
}
#endif

TEST_F(OptionsTest, TheLeaveGuardAlsoStopsTheBackButton) {
  TotalLife = 0;
  isLogin = true;
  enterOptions();
  tapBack();
  // Passes the 0.4 s wait, when the guard decides; the next step lets the slide finish. Without
  // the guard a player who is not a guest would land in the mode scene.
  advance(0.45);
  advance(0.6);
  EXPECT_TRUE(hubShown()) << "the guard runs before any button's own target";
}

}  // namespace
}  // namespace shelltest
