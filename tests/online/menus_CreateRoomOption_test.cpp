// The table creation scene: the player-count and board-design choices and the globals they
// set, "Create Game", the back button and key, and the entry form of the lives guard.

#include <memory>
#include <vector>

#include "menus_Fixture.h"
#include "settings/Settings.h"
#include "shell/LifeSpending.h"
#include "support/DirectoryInPlace.h"

namespace onlinemenutest {
namespace {

// Board buttons are numbered by their design, but player buttons by the count less one: button 1
// stands for two players and button 3 for four. The helpers hide that shift, so the tests can
// speak in player counts.
class OnlineMenuCreateTableTest : public OnlineMenuFixture {
 protected:
  // The mark is read from the sprite's picture, and a null button counts as not red.
  bool isRed(engine::Sprite* button) { return button && button->getFileName() == "button_Red.png"; }
  std::vector<bool> playerMarks() {
    return {isRed(creation()->getPlayerButton(1)), isRed(creation()->getPlayerButton(2)),
            isRed(creation()->getPlayerButton(3))};
  }
  std::vector<bool> boardMarks() {
    return {isRed(creation()->getBoardButton(1)), isRed(creation()->getBoardButton(2))};
  }
  void choosePlayers(int count) { tapNode(creation()->getPlayerButton(count - 1)); }
  void chooseBoard(int design) { tapNode(creation()->getBoardButton(design)); }
  void tapCreate() { tapNode(creation()->getCreateItem()); }
  void tapBack() { tapNode(creation()->getBackItem()); }
};

// The globals are set before each entry because the marks are taken from them when the scene is
// built. Five players or design 3 match no button, and then the row simply has no red one.
TEST_F(OnlineMenuCreateTableTest, TheCurrentChoicesStartRed) {
  const struct {
    int players;
    int board;
    std::vector<bool> playerRow;
    std::vector<bool> boardRow;
  } cases[] = {
      {2, 1, {true, false, false}, {true, false}},
      {4, 2, {false, false, true}, {false, true}},
      {5, 3, {false, false, false}, {false, false}},  // values without a button
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players);
    TotalNoOfPlayers = c.players;
    BoardType = c.board;
    enterCreate();
    EXPECT_EQ(playerMarks(), c.playerRow);
    EXPECT_EQ(boardMarks(), c.boardRow);
  }
  for (const char* text : {"Create Online Game", "Signed in as : _____", "Players", "Board Design", "2", "3", "4",
                           "X", "Spiral", "Create Game"}) {
    EXPECT_NE(engine::Headless::findLabelWithText(text), nullptr) << text;
  }
  EXPECT_EQ(creation()->getBoardNameLabel(2)->getParent(), creation()->getBoardButton(2));
}

// Every step picks a count other than the current one, since a tap on the red button is ignored;
// that is why 2, the count at the start, comes last. Two players get seven cards, three or four
// get six.
TEST_F(OnlineMenuCreateTableTest, PlayerChoicesSetPlayersAndCardsWithSoundAndPulse) {
  const struct {
    int players;
    int cards;
    std::vector<bool> marks;
  } steps[] = {
      {3, 6, {false, true, false}},
      {4, 6, {false, false, true}},
      {2, 7, {true, false, false}},
  };
  enterCreate();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.players);
    clearEffects();
    choosePlayers(s.players);
    EXPECT_EQ(TotalNoOfPlayers, s.players);
    EXPECT_EQ(TotalNoOfCards, s.cards);
    EXPECT_EQ(playerMarks(), s.marks);
    EXPECT_TRUE(tapSounds(1));
    // The pulse is at its peak of 1.2 after 0.2 s and is over by 0.45 s.
    advance(0.2);
    EXPECT_NEAR(creation()->getPlayerButton(s.players - 1)->getScale(), 1.2f, 0.01f);
    advance(0.25);
    EXPECT_FLOAT_EQ(creation()->getPlayerButton(s.players - 1)->getScale(), 1.0f);
  }
  EXPECT_NE(creation(), nullptr) << "a choice does not change scene";
}

TEST_F(OnlineMenuCreateTableTest, TheRedButtonOfARowDoesNothing) {
  TotalNoOfPlayers = 3;
  TotalNoOfCards = 6;
  BoardType = 2;
  enterCreate();
  choosePlayers(3);
  chooseBoard(2);
  // No sound and no running action show that the tap is dropped before any feedback, not merely
  // that the same value is set again.
  EXPECT_TRUE(tapSounds(0));
  EXPECT_TRUE(shell::isIdle(creation()->getPlayerButton(2)));
  EXPECT_TRUE(shell::isIdle(creation()->getBoardButton(2)));
  EXPECT_EQ(TotalNoOfPlayers, 3);
  EXPECT_EQ(BoardType, 2);
}

TEST_F(OnlineMenuCreateTableTest, BoardChoicesSetTheDesignAndLeaveTheCardsAlone) {
  TotalNoOfCards = 7;
  enterCreate();
  chooseBoard(2);
  EXPECT_EQ(BoardType, 2);
  EXPECT_EQ(boardMarks(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(tapSounds(1));
  chooseBoard(1);
  EXPECT_EQ(BoardType, 1);
  EXPECT_EQ(boardMarks(), (std::vector<bool>{true, false}));
  EXPECT_EQ(TotalNoOfCards, 7);
  EXPECT_EQ(TotalNoOfPlayers, 2);
}

// The choices live in globals, so those made during the wait still count for the table. Create and
// back are switched off by the first press, which is why the second tap adds no sound; the later
// total of three is that press plus the two choices.
TEST_F(OnlineMenuCreateTableTest, CreateGameEntersTheOnlineGameFromTheBottomWithChoicesMadeDuringTheWait) {
  enterCreate();
  tapCreate();
  EXPECT_EQ(creation()->getMenuAction(), CreateRoomOption::kCreateTag);
  EXPECT_FALSE(creation()->getCreateItem()->isEnabled());
  EXPECT_FALSE(creation()->getBackItem()->isEnabled());
  tapCreate();
  EXPECT_TRUE(tapSounds(1));
  advance(0.1);
  choosePlayers(4);  // the options stay live during the 0.4 s
  chooseBoard(2);
  EXPECT_TRUE(tapSounds(3));
  // With the 0.1 s above this makes 0.45 s, just past the wait.
  advance(0.35);
  EXPECT_EQ(TotalNoOfPlayers, 4);
  EXPECT_EQ(TotalNoOfCards, 6);
  EXPECT_EQ(BoardType, 2);
  EXPECT_TRUE(onlineGameAsked<engine::TransitionSlideInB>());
}

// Even with no lives left the press leads to the online game and asks for no hub, unlike the
// buttons of the online menu, which send such a player there.
TEST_F(OnlineMenuCreateTableTest, CreateGameHasNoLivesGuard) {
  signedInWith(0);
  enterCreate();
  const int before = _hubRequests;
  tapCreate();
  advance(0.45);
  EXPECT_EQ(_hubRequests, before);
  EXPECT_TRUE(onlineGameAsked<engine::TransitionSlideInB>());
}

TEST_F(OnlineMenuCreateTableTest, AGameWhoseLifeCannotBeSavedKeepsTheOptionsUsable) {
  signedInWith(5);
  enterCreate();
  // While this object lives, a directory takes the place of the settings file, so the spent life
  // cannot be written.
  auto blocked = std::make_unique<testsupport::DirectoryInPlace>(_folder + "/settings.plist");
  tapCreate();
  // Well past the 0.4 s wait, so the scene is still here because the game was refused and not
  // because the time has yet to come.
  advance(1.0);
  ASSERT_NE(creation(), nullptr);
  EXPECT_TRUE(messageQueued(shell::kLifeNotSavedMessage));
  EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
  EXPECT_TRUE(creation()->getCreateItem()->isEnabled());
  EXPECT_TRUE(creation()->getBackItem()->isEnabled());
  // The path is freed before the relaunch, which then checks the lives kept on disk and not only
  // those in memory.
  blocked.reset();
  relaunchOn(2015, 3, 5);
  EXPECT_EQ(Settings::getInstance()->totalFish(), 5);
}

TEST_F(OnlineMenuCreateTableTest, TheBackButtonReturnsToTheOnlineMenuFromTheTopKeepingTheChoices) {
  enterCreate();
  choosePlayers(3);
  tapBack();
  EXPECT_EQ(creation()->getMenuAction(), CreateRoomOption::kBackTag);
  // The scene is still shown at 0.35 s and is leaving at 0.45 s, which brackets the 0.4 s wait.
  advance(0.35);
  EXPECT_NE(creation(), nullptr);
  advance(0.1);
  EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
  advance(0.5);
  EXPECT_NE(menu(), nullptr);
  EXPECT_EQ(TotalNoOfPlayers, 3);
  EXPECT_EQ(TotalNoOfCards, 6);
}

// The key comes 0.2 s after the press, inside the 0.4 s wait, and the slide is checked without
// advancing, so the key itself has no wait. The full second that follows would let a create that
// was still pending go off.
TEST_F(OnlineMenuCreateTableTest, TheBackKeyReturnsAtOnceAndCancelsAPendingCreate) {
  for (bool pressedCreate : {false, true}) {
    SCOPED_TRACE(pressedCreate ? "during the wait after Create Game" : "idle");
    enterCreate();
    if (pressedCreate) tapCreate();
    advance(0.2);
    back();
    EXPECT_TRUE(engine::Log::contains("Key with keycode 6 released"));
    EXPECT_TRUE(slidingIn<engine::TransitionSlideInT>());
    advance(1.0);
    EXPECT_NE(menu(), nullptr);
    EXPECT_FALSE(engine::Log::contains("online game not available"));
  }
}

TEST_F(OnlineMenuCreateTableTest, TheEntryGuardsHubRequestIsSupersededByTheCaller) {
  expectEntryGuardSuperseded<CreateRoomOption>([this] { enterCreate(); });
}

}  // namespace
}  // namespace onlinemenutest
